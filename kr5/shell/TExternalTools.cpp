/*
 * Turns lines of a text file into checked tool records and, on request, hands a plot's data to one
 * of those programs through a file. The constructor reads the tools file at once; a parsed line
 * must pass validate before it enters ToolList, and ToolCount grows with it. Execute takes a tool
 * by index, asks activePlot_ for the plot, lets values choose samples, spectrum or histogram,
 * writes them with FormatValue and starts the program. A bad index raises an Exception, while a
 * missing plot or missing data is only shown to the user.
 */
#include "kr5/shell/TExternalTools.h"

#include "kr5/analysis/CodeHistogramINLDNL.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/Exception.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/UserFile.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/shell/ProgramEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// Added to the message on screen only; the log gets the bare reason.
const QString NotInMenu = QStringLiteral("\n\nThis tool will not appear in the Tools menu.");

// Truncated toward zero and held inside 32 bits, so that a huge or
// non-finite value cannot wrap into an unrelated number.
std::int32_t toInt32(double value) {
  // NaN compares false with both limits below and converting it to an integer is undefined, so it
  // is caught first.
  if (std::isnan(value))
    return 0;
  const double truncated = std::trunc(value);
  // Values at or beyond a limit stop there: 3e9 gives 2147483647 and minus infinity gives
  // -2147483648, while -2.7 simply becomes -2.
  if (truncated <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (truncated >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(truncated);
}

} // namespace

TExternalTools::TExternalTools(std::function<TPlotInfo*()> activePlot, const QString& toolsFolder)
    : ToolsFileName(toolsFolder + "ExternalTools.txt"), activePlot_(std::move(activePlot)) {
  // Fetched before the file is read, so that rejected lines can already be logged. Without a
  // logging layer it stays null, which is why the Error calls test it first.
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TExternalTools", "External Tools Module", false, 0x57B12A);
  ReadToolsFile();
}

TExternalTools::~TExternalTools() {
  if (FormCodeSite && Logger)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

void TExternalTools::showError(const QString& text, bool log) const {
  if (log && Logger)
    Logger->Error(text);
  UiServices::Current().MessageBox(text, ApplicationTitle, UiServices::mkError, UiServices::mbOK);
}

void TExternalTools::rejectLine(const QString& text) const {
  if (Logger)
    Logger->Error(text);
  UiServices::Current().MessageBox(text + NotInMenu, ApplicationTitle, UiServices::mkError, UiServices::mbOK);
}

bool TExternalTools::validate(const TExternalTool& tool, const QString& line, int lineNumber) const {
  bool valid = true;
  // A missing program makes the tool invalid but does not end the checks, so one line can bring
  // two messages: this one and the first of the later ones that applies.
  if (!QFileInfo(tool.Program).isFile()) {
    rejectLine(QString("Can't find program: %1 in line %2").arg(tool.Program).arg(lineNumber));
    valid = false;
  }
  if (tool.Title.size() < 3) {
    rejectLine(QString("Title (%1) too short in line %2 (3 characters min)").arg(tool.Title).arg(lineNumber));
    return false;
  }
  if (tool.DataFile.size() < 4) {
    rejectLine(QString("Data path & file must be specified: \"%1\" in line %2").arg(line).arg(lineNumber));
    return false;
  }
  if (!DataFormats.contains(tool.DataFormat, Qt::CaseInsensitive)) {
    if (Logger)
      Logger->Error(QString("Data format (%1) invalid in line %2").arg(tool.DataFormat).arg(lineNumber));
    return false;
  }
  if (!DataTypes.contains(tool.DataType, Qt::CaseInsensitive)) {
    rejectLine(QString("Data type (%1) invalid in line %2").arg(tool.DataType).arg(lineNumber));
    return false;
  }
  return valid;
}

void TExternalTools::ReadToolsFile() {
  const TMethodLog log(Logger, "ReadToolsFile");
  // Reset before anything can return early: with an absent or refused file, checkIndex then
  // accepts no index, whatever ToolList holds.
  ToolCount = 0;
  if (!QFileInfo::exists(ToolsFileName))
    return;
  // Only a regular file of a sane size is read: a FIFO in its place would
  // hold the start for good.
  QByteArray bytes;
  QString refusal;
  if (!kr::readUserFile(ToolsFileName, kMaxExternalToolsFileBytes, bytes, refusal)) {
    showError(refusal + "\n\nNo external tools are offered.", true);
    return;
  }
  ToolList.clear();
  for (const ExternalToolsLine& line : ParseExternalToolsFile(bytes, DataFileToken)) {
    // A malformed line costs only itself; it is reported and the loop goes on with the next one.
    if (!line.Tool) {
      rejectLine(
          QString("ExternalTools file line %1 (%2) is not formatted correctly.").arg(line.Number).arg(line.Text));
      continue;
    }
    const TExternalTool& tool = *line.Tool;
    if (!validate(tool, line.Text, line.Number))
      continue;
    // The folder keeps its trailing slash: "/tmp/out/a.txt" gives "/tmp/out/", which is created
    // when absent. A bare file name has no slash, so slash is -1, the folder is empty and nothing
    // is created; a root such as "C:/" is also too short to try.
    const qsizetype slash = tool.DataFile.lastIndexOf('/');
    if (const QString folder = tool.DataFile.left(slash + 1); folder.size() > 3 && !QDir(folder).exists())
      QDir().mkpath(folder);
    ToolList.push_back(tool);
    ++ToolCount;
  }
}

void TExternalTools::checkIndex(int index, const char* method) const {
  // ToolCount sets the range: with three tools 0 to 2 pass, and with none every index raises, with
  // a maximum of -1 in the text.
  if (index >= 0 && index < ToolCount)
    return;
  const QString text =
      QString("TExternalTools::%1: Index (%2) out of range, max == %3)").arg(method).arg(index).arg(ToolCount - 1);
  if (Logger)
    Logger->Error(text);
  throw Exception(text);
}

QString TExternalTools::GetTitle(int index) const {
  checkIndex(index, "GetTitle");
  return ToolList[static_cast<std::size_t>(index)].Title;
}

QString TExternalTools::FormatValue(double value, int format) {
  const std::int32_t whole = toInt32(value);
  // Hex and binary show the 32-bit two's complement pattern, so -1 becomes 0xFFFFFFFF and 255
  // becomes 0xFF.
  const auto bits = static_cast<std::uint32_t>(whole);
  switch (format) {
  case tdfInteger:
    return QString::number(whole);
  case tdfHex:
    return "0x" + QString::number(bits, 16).toUpper();
  case tdfRawHex:
    return QString::number(bits, 16).toUpper();
  // The one format that uses the value before truncation, with six decimals: 0.5 becomes 0.500000.
  case tdfDouble:
    return QString::asprintf("%f", value);
  // Binary is the default branch, so a format number outside the enum also ends here.
  default:
    return IntToBinaryString(bits);
  }
}

// The values of the tool's data type; false, with the reason shown, when
// there are none to write.
bool TExternalTools::values(const TExternalTool& tool, TPlotInfo& plot, std::vector<double>& out) const {
  // Without an active channel samples stays empty, and the empty test below returns before the
  // cases use the channel pointer.
  TFormPlotChannel* channel = plot.Plot->GetActiveChannel();
  std::vector<double> samples;
  if (channel)
    samples = channel->RawData.Y;
  // Tested again although validate did so at loading, because the program can be moved or deleted
  // in between.
  if (!QFileInfo(tool.Program).isFile()) {
    showError(QString("Cannot find the external tool %1").arg(tool.Program), true);
    return false;
  }
  if (samples.empty()) {
    showError("The selected plot must contain data before an external tool can be used.", false);
    return false;
  }
  switch (DataTypes.indexOf(tool.DataType)) {
  case tdtTimeDomain:
    out = samples;
    return true;
  case tdtFFT: {
    out = channel->Model.SpectrumOf(samples);
    return true;
  }
  case tdtHistogram: {
    // The number of possible codes doubles with each bit: 14 bits have 16384 codes, 24 bits have
    // 16777216.
    const int bits = channel->Model.GetSampleWidth();
    // A histogram of a wider sample would be too large to hold or write.
    if (bits < 1 || bits > MaxHistogramBits) {
      showError(QString("A histogram of %1-bit samples is too large for an external tool.").arg(bits), true);
      return false;
    }
    CheckCodeRange(samples, out, bits);
    return true;
  }
  default:
    showError(QString("TExternalTools::Execute: Invalid Type string for tool (%1))").arg(tool.Title), true);
    return false;
  }
}

void TExternalTools::Execute(int index) {
  const TMethodLog log(Logger, "Execute");
  checkIndex(index, "Execute");
  const TExternalTool& tool = ToolList[static_cast<std::size_t>(index)];
  // An empty std::function would throw when called, so it counts as having no plot.
  TPlotInfo* plot = activePlot_ ? activePlot_() : nullptr;
  if (plot == nullptr || plot->Plot == nullptr) {
    showError("A plot must be selected before an external tool can be used.", false);
    return;
  }
  std::vector<double> data;
  // values has already shown the reason when it returns false.
  if (!values(tool, *plot, data))
    return;
  const int format = DataFormats.indexOf(tool.DataFormat);
  if (format < 0) {
    const QString text = QString("TExternalTools::Execute: Invalid Format string for tool (%1)").arg(tool.Title);
    if (Logger)
      Logger->Error(text);
    throw Exception(text);
  }
  // Created anew and exclusively: whatever takes the name between the removal
  // and the creation (a link to another file) is never written through.
  QFile::remove(tool.DataFile);
  QFile file(tool.DataFile);
  if (!file.open(QIODevice::NewOnly)) {
    if (Logger)
      Logger->Error(QString("TExternalTools::Execute: Can't open ouput file %1").arg(tool.DataFile));
    return;
  }
  for (const double value : data)
    file.write((FormatValue(value, format) + "\r\n").toLocal8Bit());
  // Closed before the program starts, so that no lines are still waiting in the file's buffer when
  // it reads them.
  file.close();
  const QFileInfo program(tool.Program);
  // Both paths are made absolute, so a relative Program is resolved against this process's current
  // folder.
  if (!UiServices::Current().StartProgram(program.absoluteFilePath(), tool.Arguments, program.absolutePath(), nullptr))
    showError(QString("The external tool %1 did not execute successfully.").arg(program.fileName()), true);
}
