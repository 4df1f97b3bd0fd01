#pragma once

#include "kr5/plot/tools/PlotTool.h"
#include "platform/plot/PlotImageFormat.h"

#include <QString>
#include <QStringList>

#include <vector>

class TFormFFTControls;
struct PlotFileAnnotation;
struct PlotFileContent;

// The plot data file of a plot window and its image: what the file holds of
// the window, saving it with its channels, rebuilding a window from it, and
// the save, load and image commands.
class PlotFileTool : public PlotTool {
public:
  using PlotTool::PlotTool;

  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  // Saving the plot and its image wait for data.
  void DataChanged(bool hasPoints) override;

  // Writes the plot and its channels' files, keeping the replaced file as
  // the backup; false, with the failure reported and the plot still
  // modified, when a file could not be written.
  bool Save(const QString& fileName);
  // Adds a file's settings, channels and annotations to the window.
  bool Load(const QString& fileName);
  // The name with the plot-file extension, and its backup's name.
  static QString PlotDataFileName(const QString& fileName);
  static QString PlotBackupFileName(const QString& fileName);
  void ActionSavePlotExecute();
  void ActionLoadPlotExecute();
  void ActionSaveImageEMFExecute();
  void ActionSaveImageJPGExecute();
  void ActionSaveImagePNGExecute();
  void ActionSaveImageBitmapExecute();

  QString PlotImageName;
  QStringList Comment;

private:
  PlotFileContent plotFileContent() const;
  TFormFFTControls* fftControlsForm() const;
  void applyAppearance(const PlotFileContent& content);
  void applyFFTSettings(const PlotFileContent& content);
  void loadChannelFiles(const QStringList& names, const QString& plotFile);
  void addFileAnnotations(const std::vector<PlotFileAnnotation>& annotations);
  void applyLoadedMode(int mode, const PlotFileContent& content);
  void exportImage(kr::PlotImageFormat format, const char* extension, const char* title, const char* filter);
};
