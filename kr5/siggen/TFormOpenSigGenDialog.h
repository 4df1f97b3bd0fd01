#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class DataFolderPicker;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TMyCodeSiteObject;

// The modal dialog "Load Signal Generator Data": lists the signal-generator
// data files of the signal-generator folder with the name each holds, shows
// the selected file's notes, lets the user change the folder, and returns
// the chosen file's full path. It reads only the name and notes of the files.
class TFormOpenSigGenDialog : public QDialog {
public:
  // folder: the signal-generator folder (ending with '/'), read at each use;
  // setFolder changes it; dataFolder holds the default "SigGenData/".
  TFormOpenSigGenDialog(QWidget* owner, std::function<QString()> folder, std::function<void(const QString&)> setFolder,
                        const QString& dataFolder);
  ~TFormOpenSigGenDialog() override;
  TFormOpenSigGenDialog(const TFormOpenSigGenDialog&) = delete;
  TFormOpenSigGenDialog& operator=(const TFormOpenSigGenDialog&) = delete;

  void AdvGlowButtonOpenClick();
  void AdvGlowButtonCancelClick();
  void AdvGlowButtonSelectDirectoryClick();
  void AdvGlowButtonSelectDefaultDirectoryClick();
  void AdvOutlookListSelectionChange();
  void AdvOutlookListItemDblClick(QTreeWidgetItem* item);

  // The chosen file's full path after Open; empty after Cancel.
  QString ResultPath;
  QStringList Files;
  QStringList Names;
  int SelectedIndex = -1;

  QLabel* LabelPath;
  QLineEdit* AdvEditPath;
  QPushButton* AdvGlowButtonSelectDirectory;
  QPushButton* AdvGlowButtonSelectDefaultDirectory;
  QTreeWidget* AdvOutlookList;
  QTextEdit* RichEdit;
  QPushButton* AdvGlowButtonOpen;
  QPushButton* AdvGlowButtonCancel;

private:
  void PopulateLists();
  void PopulateOutlookList();
  void refill(const QString& newFolder);
  QString folder() const;

  std::function<QString()> folder_;
  std::function<void(const QString&)> setFolder_;
  DataFolderPicker* folderRow_ = nullptr;
  TMyCodeSiteObject* Logger = nullptr;
};
