#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QRadioButton;
class QSlider;
class QToolButton;

// The visible row of a channel in its plot's channels panel: its name with
// the sample count, the destination button, the channel's actions, the
// brightness slider, colour and line style. It shows what the channel tells
// it and hands the user's requests on: the channel connects to its actions
// and to selectRequested.
class TChannelRow : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 145;

  explicit TChannelRow(QWidget* owner);

  // The caption for a channel with or without samples; the actions and
  // controls that need data are enabled only with it.
  void ShowState(const QString& channelName, int samples, bool hasData);
  void ShowName(const QString& channelName);
  // The active channel's name is italic and underlined.
  void ShowActive(bool active);
  // The display action follows the trace without toggling it back.
  void ShowDisplayed(bool displayed);
  // Full brightness, without telling anyone.
  void ResetBrightness();

  QFrame* AdvPanel = nullptr;
  QLabel* LabelName = nullptr;
  QRadioButton* HTMLRadioButtonSelected = nullptr;
  QToolButton* AdvGlowButtonHide = nullptr;
  QSlider* VrSliderChannel = nullptr;
  QToolButton* AdvOfficeColorSelectorChannel = nullptr;
  QComboBox* AdvOfficePenStyleSelectorChannel = nullptr;
  QAction* ActionViewHide = nullptr;
  QAction* ActionLoad = nullptr;
  QAction* ActionSave = nullptr;
  QAction* ActionImport = nullptr;
  QAction* ActionExport = nullptr;
  QAction* ActionEdit = nullptr;
  QAction* ActionClear = nullptr;
  QAction* ActionReset = nullptr;
  QAction* ActionGanged = nullptr;
  QAction* ActionSelected = nullptr;

signals:
  // The user made the channel the signal destination: by checking the
  // button (checking it again while checked, or unchecking it, asks
  // nothing), or by the select action.
  void selectRequested(QObject* sender);

private:
  void showLabel(const QString& channelName, const QString& suffix);
};
