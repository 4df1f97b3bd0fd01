#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

class QAction;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolBar;
class QToolButton;
class TMyCodeSiteObject;

// The editor in which the user writes a problem report or a comment, with
// the name and address to send it under. The remembered sender fills the
// two boxes at construction and takes what they hold at destruction.
class TFormReportEdit : public QDialog {
  Q_OBJECT
public:
  TFormReportEdit(QWidget* parent, QString senderFile);
  ~TFormReportEdit() override;

  void RichEditSelectionChange();
  void AdvOfficeColorSelectorSelectColor(const QColor& color);
  void AdvOfficeFontSizeSelectorSelectFontSize(int size);
  void AdvOfficeFontSelectorSelectFontName(const QString& name);
  void ActionInsertDateTimeExecute();

  QToolBar* AdvToolBar;
  QFontComboBox* AdvOfficeFontSelector;
  QComboBox* AdvOfficeFontSizeSelector;
  QToolButton* AdvOfficeColorSelector;
  QToolButton* AdvGlowButtonDate;
  QTextEdit* RichEdit;
  QLineEdit* AdvEditName;
  QLineEdit* AdvEditEmailAddress;
  QPushButton* AdvGlowButtonOK;
  QAction* ActionInsertDateTime;

  QColor LastColor = Qt::black;
  QString LastFontName;
  int LastFontSize = 0;

protected:
  void showEvent(QShowEvent* event) override;

private:
  QAction* addAction(const QString& text, const QString& hint, const QString& shortcut, bool checkable);
  void buildToolBar();
  void showColor(const QColor& color);

  QString senderFile_;
  TMyCodeSiteObject* Logger = nullptr;
};
