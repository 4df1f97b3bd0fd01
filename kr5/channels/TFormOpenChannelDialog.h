#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class DataFolderPicker;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The modal dialog "Load Channel Data": lists the channel data files of the
// channel folder that match the plot's data type with their channel names,
// shows the comment of the selected one, lets the user change the folder, and
// returns the chosen file's full path.
class TFormOpenChannelDialog : public QDialog {
public:
  // dataType: 0 time-domain data, any other hardware histograms.
  TFormOpenChannelDialog(QWidget* owner, int dataType, const QString& channelPath, const QString& dataFolder);

  // The folder the dialog shows, with a trailing '/': the channel folder
  // from now on, whichever way the dialog closed.
  QString ChannelPath() const;

  void AdvGlowButtonOpenClick();
  void AdvGlowButtonSelectDirectoryClick();
  void AdvGlowButtonSelectDefaultDirectoryClick();
  void AdvEditPathExit();

  const int DataType;
  // Empty when no file was chosen.
  QString SelectedChannelFile;
  QStringList ChannelFiles;
  QStringList ChannelNames;
  int SelectedChannelIndex = -1;

  QLabel* LabelPath;
  QLineEdit* AdvEditPath;
  QPushButton* AdvGlowButtonSelectDirectory;
  QPushButton* AdvGlowButtonSelectDefaultDirectory;
  QTreeWidget* AdvOutlookList;
  QTextEdit* RichEdit;
  QPushButton* AdvGlowButtonOpen;
  QPushButton* AdvGlowButtonCancel;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void PopulateForm();
  void PopulateLists();
  void PopulateOutlookList();
  void AdvOutlookListSelectionChange();
  void setFolder(const QString& folder);

  QString channelPath_;
  DataFolderPicker* folderRow_ = nullptr;
  QTreeWidgetItem* group_ = nullptr;
};
