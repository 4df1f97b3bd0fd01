#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;
class TMyCodeSiteObject;
namespace kr {
class RichTextToolBar;
}

// The editor in which the user writes a problem report or a comment, with
// the name and address to send it under. The remembered sender fills the
// two boxes at construction and takes what they hold at destruction.
class TFormReportEdit : public QDialog {
  Q_OBJECT
public:
  TFormReportEdit(QWidget* parent, QString senderFile);
  ~TFormReportEdit() override;

  // Replaces the report's selection by the date and time, as the tool bar's
  // Date button does.
  void ActionInsertDateTimeExecute();

  kr::RichTextToolBar* AdvToolBar;
  QFontComboBox* AdvOfficeFontSelector;
  QComboBox* AdvOfficeFontSizeSelector;
  QToolButton* AdvOfficeColorSelector;
  QToolButton* AdvGlowButtonDate;
  QTextEdit* RichEdit;
  QLineEdit* AdvEditName;
  QLineEdit* AdvEditEmailAddress;
  QPushButton* AdvGlowButtonOK;
  QAction* ActionInsertDateTime;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void buildToolBar();

  QString senderFile_;
  TMyCodeSiteObject* Logger = nullptr;
};
