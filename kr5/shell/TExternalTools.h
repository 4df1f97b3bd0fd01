#pragma once

#include "kr5/shell/ExternalToolsFile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TMyCodeSiteObject;
struct TPlotInfo;

enum TToolDataFormat { tdfInteger = 0, tdfHex = 1, tdfRawHex = 2, tdfDouble = 3, tdfBinary = 4 };
enum TToolDataType { tdtTimeDomain = 0, tdtFFT = 1, tdtHistogram = 2 };

// The user's own programs for a plot's data: read once from the tools file,
// one Tools menu entry each. Execute writes the active plot's active channel
// (samples, spectrum or code histogram) to the tool's data file and starts
// the tool's program with its argument list, without a shell and without
// waiting for it.
class TExternalTools {
public:
  // activePlot: the main window's active plot, or null. toolsFolder: the
  // configuration folder, ending in '/'.
  TExternalTools(std::function<TPlotInfo*()> activePlot, const QString& toolsFolder);
  ~TExternalTools();
  TExternalTools(const TExternalTools&) = delete;
  TExternalTools& operator=(const TExternalTools&) = delete;

  void ReadToolsFile();
  // Raise an Exception for an index out of range.
  QString GetTitle(int index) const;
  void Execute(int index);

  // One line of the data file for value in a TToolDataFormat.
  static QString FormatValue(double value, int format);

  // The accepted tools in file order.
  std::vector<TExternalTool> ToolList;
  int ToolCount = 0;
  const QStringList DataFormats{"integer", "hex", "raw hex", "double", "binary"};
  const QStringList DataTypes{"time domain", "fft", "histogram"};
  const QString ToolsFileName;
  static constexpr int FieldCount = kExternalToolFieldCount;
  static constexpr char DataFileToken[] = "?DataFile?";
  // Widest sample width whose histogram is written (2^24 lines).
  static constexpr int MaxHistogramBits = 24;

private:
  // Logs text as an error and shows it with the sentence that the tool is
  // left out of the menu.
  void rejectLine(const QString& text) const;
  bool validate(const TExternalTool& tool, const QString& line, int lineNumber) const;
  void showError(const QString& text, bool log) const;
  bool values(const TExternalTool& tool, TPlotInfo& plot, std::vector<double>& out) const;
  void checkIndex(int index, const char* method) const;

  std::function<TPlotInfo*()> activePlot_;
  TMyCodeSiteObject* Logger = nullptr;
};
