#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QTextEdit;
class QToolButton;
class QPushButton;
namespace kr {
class RichTextToolBar;
}

// The modal dialog in which the user names a data set, chooses the file it is
// saved to, writes rich-text notes for it and, for a channel, sets the sample
// width. Its user sets captions, hints, fields and the default folder before
// showing it and reads the fields back after Save; it writes no file itself.
class TFormInfoEdit : public QDialog {
public:
  // dataFolder: the program's data folder, which the Default button puts the
  // file into (followed by DefaultFolder).
  TFormInfoEdit(QWidget* owner, bool hideSampleWidth, const QString& dataFolder);

  void SetNameField(const QString& text, const QString& label, const QString& hint);
  void SetDataFileField(const QString& text, const QString& label, const QString& hint);
  void ShowSampleWidthControls(bool shown);
  void SetSampleWidthEnabled(bool enabled);
  // Selects the item of a width; a width the list lacks gets an item of its
  // own, so that keeping the selection keeps the width.
  void SetSampleWidth(int bits);
  int SelectedSampleWidth() const;

  // The Default and "..." buttons.
  void AdvGlowButtonSelectDefaultDirectoryClick();
  void AdvGlowButtonSelectFileClick();
  // Replaces the notes' selection by the date and time, as the tool bar's
  // Date button does.
  void ActionInsertDateTimeExecute();

  QLabel* LabelName;
  QLineEdit* AdvEditName;
  QLabel* LabelDataFile;
  QLineEdit* AdvEditDataFile;
  QPushButton* AdvGlowButtonSelectFile;
  QPushButton* AdvGlowButtonSelectDefaultDirectory;
  QLabel* LabelSampleWidth;
  QComboBox* AdvOfficeComboBoxSampleWidth;
  QLabel* LabelBits;
  QLabel* LabelSamplingRate;
  QLineEdit* AdvEditSamplingRate;
  QLabel* LabelSamplingRateUnits;
  QTextEdit* RichEdit;
  kr::RichTextToolBar* AdvToolBar;
  QFontComboBox* AdvOfficeFontSelector;
  QComboBox* AdvOfficeFontSizeSelector;
  QToolButton* AdvOfficeColorSelector;
  QPushButton* AdvGlowButtonSave;
  QPushButton* AdvGlowButtonCancel;
  QString DefaultFolder;
  QString SaveDialogTitle;
  QString SaveDialogFilter;

private:
  QString dataFolder_;
};
