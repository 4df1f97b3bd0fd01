#pragma once

#include "kr5/core/CommonUtility.h"

#include <QString>

#include <optional>

struct ChannelFileContent;
class TFFTArea;
class TFormImportASCIIData;
class TFormPlotChannel;

// The files of one plot channel: its channel data file, written safely and
// read back with the look, annotations and areas it keeps; the row's Load,
// Save and Edit; and ASCII data, imported into the channel or exported from
// the points its trace shows.
class TChannelFiles {
public:
  explicit TChannelFiles(TFormPlotChannel& channel);

  // The channel data file: written safely with the previous file kept under
  // backupPath (path + ".Backup" when empty); read back replacing what the
  // channel held. Load is false, the channel unchanged, for a file that is
  // missing or cannot be opened.
  bool Save(const QString& path, const QString& backupPath = QString());
  bool Load(const QString& path);
  // Writes the received block (edtRawData) or the shown points.
  void Export(const QString& path, int type);
  // The row's Load, Save and Edit: the open-channel dialog, and the
  // information editor followed by a save.
  void ActionCustomFileOpenExecute();
  void ActionCustomFileSaveExecute();
  void ActionEditExecute();
  // ASCII data: the row's Import (the import dialog), a named file's import
  // and the row's Export of the trace's points.
  void ActionImportDataExecute();
  void Import(const QString& fileName);
  void ProcessImportedData(TFormImportASCIIData& dialog);
  void ActionExportDataExecute();
  // The export file's extension for what the plot shows.
  QString ExportExtension() const;

private:
  ChannelFileContent fileContent() const;
  void applyFileContent(const ChannelFileContent& content);
  void addFileArea(bool exclusion, double line1, std::optional<double> line2);
  void editAndSave(bool save);
  void setChannelFolder(const QString& folder);

  TFormPlotChannel& channel_;
};
