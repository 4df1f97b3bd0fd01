#pragma once

#include <QDialog>

class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;
class TMyCodeSiteObject;
class TRegisterUtility;
namespace kr {
class RichTextToolBar;
}

// "Save Register Data": asks for a file name and a comment and saves the
// present register panels under that name in the attached hardware's
// folder through the register utility, which must outlive the dialog.
class TFormRegisterDataSave : public QDialog {
  Q_OBJECT
public:
  TFormRegisterDataSave(QWidget* owner, TRegisterUtility& utility);
  ~TFormRegisterDataSave() override;

  void AdvGlowButtonSaveClick();

  QLineEdit* AdvEditDataFile;
  kr::RichTextToolBar* AdvToolBar;
  QFontComboBox* AdvOfficeFontSelector;
  QComboBox* AdvOfficeFontSizeSelector;
  QToolButton* AdvOfficeColorSelector;
  QTextEdit* RichEdit;
  QPushButton* AdvGlowButtonSave;
  QPushButton* AdvGlowButtonCancel;

protected:
  void showEvent(QShowEvent* event) override;

private:
  TRegisterUtility& utility_;
  TMyCodeSiteObject* Logger = nullptr;
};
