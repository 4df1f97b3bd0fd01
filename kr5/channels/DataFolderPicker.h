#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// What one open dialog's folder row says.
struct DataFolderTexts {
  // Before the folder, "Plot Data Path:".
  QString label;
  // The caption of the desktop's folder dialog that "..." opens.
  QString caption;
  QString selectTip;
  QString defaultTip;
  // The accessible names of the folder edit and of "..."; empty for none.
  QString folderName;
  QString selectName;
  // Whether the user may type a folder into the edit.
  bool typed = true;
};

// The folder row the three open dialogs share: the label, the folder, "..."
// for the desktop's folder dialog and "Default" for the data folder's own.
// The dialog keeps its folder and shows it here; it asks the row which folder
// the user picked, asked for or typed, and moves there.
class DataFolderPicker : public QWidget {
public:
  // defaultFolder: where "Default" leads.
  DataFolderPicker(QWidget* parent, const DataFolderTexts& texts, const QString& defaultFolder);

  void showFolder(const QString& folder);
  // The folder picked in the desktop's folder dialog; empty when cancelled.
  QString pickFolder();
  QString defaultFolder() const { return defaultFolder_; }
  // The folder typed into the edit; empty when it is the folder shown, or
  // refused (the edit then shows the folder again).
  QString typedFolder();

  QLabel* const label;
  QLineEdit* const edit;
  QPushButton* const selectButton;
  QPushButton* const defaultButton;

private:
  QString caption_;
  QString defaultFolder_;
  QString folder_;
};
