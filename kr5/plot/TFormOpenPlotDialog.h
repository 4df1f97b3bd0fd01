#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class DataFolderPicker;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
struct TPlotEnvironment;

// The modal dialog "Load Plot Data": lists the plot data files of the
// plot-data folder with their names and data types, shows the selected
// plot's comment and the channel files of the channel-data folder that it
// names, with the selected channel's comment, lets the user change the
// plot-data folder, and returns the chosen plot file's full path.
class TFormOpenPlotDialog : public QDialog {
public:
  TFormOpenPlotDialog(QWidget* owner, const TPlotEnvironment& environment);

  // The folder the dialog shows, with a trailing '/': the plot-data folder
  // from now on, whichever way the dialog closed.
  QString PlotPath() const { return plotPath_; }

  void AdvGlowButtonOpenClick();
  void AdvGlowButtonSelectDirectoryClick();
  void AdvGlowButtonSelectDefaultDirectoryClick();
  void AdvEditPathExit();

  // Empty when no file was chosen.
  QString SelectedPlotFile;
  QStringList PlotFiles;
  QStringList PlotNames;
  QList<int> PlotDataTypes;
  QStringList ChannelFiles;
  QStringList ChannelNames;
  int SelectedPlotIndex = -1;

  QLabel* LabelPath;
  QLineEdit* AdvEditPath;
  QPushButton* AdvGlowButtonSelectDirectory;
  QPushButton* AdvGlowButtonSelectDefaultDirectory;
  QTreeWidget* AdvOutlookListPlot;
  QTextEdit* RichEditPlot;
  QTreeWidget* AdvOutlookListChannel;
  QTextEdit* RichEditChannel;
  QPushButton* AdvGlowButtonOpen;
  QPushButton* AdvGlowButtonCancel;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void PopulateForm();
  void PopulatePlotLists();
  void PopulateChannelLists();
  void PopulateOutlookPlotList();
  void AdvOutlookListPlotSelectionChange();
  void AdvOutlookListChannelSelectionChange();
  void setFolder(const QString& folder);

  QString plotPath_;
  QString channelPath_;
  DataFolderPicker* folderRow_ = nullptr;
  QTreeWidgetItem* plotGroup_ = nullptr;
  QTreeWidgetItem* channelGroup_ = nullptr;
};
