#pragma once

#include "kr5/channels/TPlotRoutingRow.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QRadioButton;
class QButtonGroup;
class TFormRoutingPanel;
class TMyCodeSiteObject;
struct TPlotInfo;
struct TSignalSourceState;

// One row of the routing panel: the plot's name, the button that makes the
// plot the destination of the signal and the four buttons that choose the
// destination channel. With several channels acquired together the channel
// buttons give way to a note: each channel goes to the plot channel of its
// number.
class TFormRoutingUnit : public QWidget, public TPlotRoutingRow {
public:
  // plotInfo, panel and source outlive the row; selectedCallback is called
  // when the row becomes the destination in multi-channel mode.
  TFormRoutingUnit(TPlotInfo* plotInfo, TFormRoutingPanel& panel, const TSignalSourceState& source,
                   std::function<void(TFormRoutingUnit*)> selectedCallback, QWidget* parent = nullptr);
  ~TFormRoutingUnit() override;
  TFormRoutingUnit(const TFormRoutingUnit&) = delete;
  TFormRoutingUnit& operator=(const TFormRoutingUnit&) = delete;

  void HTMLRadioButtonRouteEnableClick();
  void HTMLRadioButtonChannelClick(int number);
  void LabelCaptionClick();
  void Deselected();
  // Replaces the row's own enabling: the row becomes the destination (the
  // route-enable click runs when the button was unchecked) or stops being it.
  void SetEnabled(bool value);
  void SetRadioButtonEnabledState(bool enabled);
  void SetMultiChannelNoteVisible(bool visible);

  // TPlotRoutingRow.
  void SelectChannel(int number) override;
  void ChangeNames() override;

  TPlotInfo* PlotInfo;
  bool RouteEnabled = false;
  // The row's chosen channel: the one connected when the row becomes the
  // destination.
  int RouteEnableTag = 1;
  std::function<void(TFormRoutingUnit*)> SelectedCallback;

  QLabel* LabelCaption;
  QRadioButton* HTMLRadioButtonRouteEnable;
  std::array<QRadioButton*, 4> HTMLRadioButtonChannel{};
  QWidget* PanelChannels;
  QWidget* AdvPanelMultiChannel;
  QLabel* HTMLabelMultiChannel;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool multiChannel() const;
  // Checks the channel's button; an unchecked one runs its click.
  void checkChannelButton(int number);

  TFormRoutingPanel& panel_;
  const TSignalSourceState& source_;
  QButtonGroup* channelGroup_;
  TMyCodeSiteObject* Logger = nullptr;
};
