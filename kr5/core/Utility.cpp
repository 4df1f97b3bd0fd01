/*
 * Gathers the plot and channel helpers: annotation names and colours, sample widths, offset binary
 * conversion, time units, file names and the clean-up of old logs and files. The trace and buffer
 * forms of the width rule both pass through sampleWidthOf to SampleWidthOfRange, so they agree on
 * the same values. The logger and its flag are shared by the module: helpers that trace their
 * calls hand TMethodLog a null logger unless InitializeUtilityModule has run and
 * FinalizeUtilityModule has not.
 */
#include "kr5/core/Utility.h"

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/FoundFiles.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TXYData.h"
#include "platform/dataflow/RealBuffer.h"
#include "platform/sys/Clock.h"
#include "platform/sys/SafeFileWrite.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <string_view>
#include <vector>

TMyCodeSiteObject* UtilityLogger = nullptr;
bool UtilityModuleInitialised = false;

namespace {

constexpr TColor UtilityLoggerColor = 0xEE709F;

// Without a logger the message is dropped, so the file helpers also work outside the module's
// initialised time.
template <typename... Args> void logError(const char* format, const Args&... args) {
  if (UtilityLogger)
    UtilityLogger->ErrorFmt(format, args...);
}

// The width rule over the values' range.
int sampleWidthOf(std::span<const double> values) {
  // The inverted start values survive an empty block and reach SampleWidthOfRange as its empty
  // range. A NaN fails both comparisons and does not affect the result.
  double maximum = -std::numeric_limits<double>::infinity();
  double minimum = std::numeric_limits<double>::infinity();
  for (const double v : values) {
    if (v > maximum)
      maximum = v;
    if (v < minimum)
      minimum = v;
  }
  return SampleWidthOfRange(minimum, maximum);
}

QDateTime localNow() {
  const auto since = kr::Clock::current().now().time_since_epoch();
  return QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// The date in the first column of a statistics log line, written
// "mm/dd/yyyy" whatever the locale; invalid for the header and other text.
QDate logLineDate(const QByteArray& line) {
  // Text without a comma has no first column; the invalid date returned makes PruneFFTCVSLogFile
  // keep the line.
  const qsizetype comma = line.indexOf(',');
  if (comma < 0)
    return {};
  return QDate::fromString(QString::fromLatin1(line.left(comma)).trimmed(), QStringLiteral("MM/dd/yyyy"));
}

// Replaces the last extension within the same folder: "stats.csv" gives "stats.bak", and a name
// without a dot just gains ".bak".
QString backupName(const QString& fileName) {
  const QFileInfo info(fileName);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf('.');
  return info.path() + '/' + (dot < 0 ? name : name.left(dot)) + ".bak";
}

} // namespace

void InitializeUtilityModule() {
  if (FormCodeSite)
    UtilityLogger = FormCodeSite->GetCodeSiteObject("Utility", "Utility Module", false, UtilityLoggerColor);
  // Set even when there is no logging layer, which is why users of the flag must still expect a
  // null UtilityLogger.
  UtilityModuleInitialised = true;
  if (UtilityLogger) {
    UtilityLogger->EnterMethod("InitializeUtilityModule");
    UtilityLogger->ExitMethod("InitializeUtilityModule");
  }
}

void FinalizeUtilityModule() {
  if (UtilityLogger)
    UtilityLogger->EnterMethod("FinalizeUtilityModule");
  // From here on the helpers stop tracing, while the pointer stays usable for this function's own
  // exit message.
  UtilityModuleInitialised = false;
  if (UtilityLogger) {
    // Must precede the release, after which the logger is no longer this module's to use.
    UtilityLogger->ExitMethod("FinalizeUtilityModule");
    if (FormCodeSite)
      FormCodeSite->ReleaseCodeSiteObject(UtilityLogger);
  }
  UtilityLogger = nullptr;
}

bool IsUserAnnotation(const QString& name) {
  const TMethodLog log(UtilityModuleInitialised ? UtilityLogger : nullptr, "IsUserAnnotation");
  static const QString prefix = QStringLiteral("Annotation ");
  if (!name.startsWith(prefix))
    return false;
  // Comparing with '0' to '9' instead of calling isDigit keeps out the digits of other scripts:
  // "Annotation 12" passes, "Annotation 1a" does not.
  for (qsizetype i = prefix.size(); i < name.size(); ++i)
    if (name[i] < u'0' || name[i] > u'9')
      return false;
  return true;
}

Qt::BrushStyle GetAnnotationBrushStyle(int style) {
  switch (style) {
  case 0:
    return Qt::NoBrush;
  case 4:
    return Qt::DiagCrossPattern;
  default:
    return Qt::SolidPattern;
  }
}

// The values hold blue in the high byte and red in the low one, so 0x0000FF is red and 0xFFFF00 is
// aqua.
TColor GetDefaultChannelColor(int channel) {
  switch (channel) {
  case 1:
    return 0x0000FF;
  case 2:
    return 0x00FF00;
  case 3:
    return 0xFF00FF;
  case 4:
    return 0xFFFF00;
  default:
    return 0xFFFFFF;
  }
}

int InclusionAndExclusionAreaSort(const TFFTArea* first, const TFFTArea* second) {
  const TMethodLog log(UtilityModuleInitialised ? UtilityLogger : nullptr, "InclusionAndExclusionAreaSort");
  // Comparing instead of subtracting avoids overflow for indices that lie far apart.
  if (first->LimitIndex < second->LimitIndex)
    return -1;
  return first->LimitIndex > second->LimitIndex ? 1 : 0;
}

bool IsFlatData(const TXYData& data) {
  // The negated equality makes NaN count as not flat: it does not even equal itself, so a single
  // NaN returns false.
  for (const double v : data.Y)
    if (!(v == data.Y.front()))
      return false;
  return true;
}

// Positive minimums are not subtracted: 5 to 10 has span 10 and needs 4 bits. With a minimum at or
// below zero its size is added: -128 to 127 gives 127 + 128 = 255, so 8 bits. Fractions are cut
// off, and a span below 1 needs 0 bits.
int SampleWidthOfRange(double lowest, double highest) {
  // An empty range, or one of values all below zero, measures from zero.
  const double maximum = std::max(highest, std::numeric_limits<double>::min());
  const double minimum = std::min(lowest, std::numeric_limits<double>::max());
  const double span = std::trunc(maximum + (minimum <= 0.0 ? std::fabs(minimum) : 0.0));
  // The limit is 2^63. The comparison is negated so that a NaN span is refused as well, before the
  // cast to an integer.
  if (!(span < 9223372036854775808.0)) // also catches infinity
    return -1;
  // The bits needed to hold the span: 256 needs 9, 255 needs 8.
  return span >= 1.0 ? FloorLog2(static_cast<std::uint64_t>(span)) + 1 : 0;
}

int CalculateSampleWidth(const TXYData& data) { return sampleWidthOf(data.Y); }

int ConvertToOffsetBinary(TXYData& data, int width) {
  if (width <= 0) {
    const int measured = sampleWidthOf(data.Y);
    if (measured < 0)
      return -1;
    // Values of -128 to 127 measure 8 bits, so the width becomes 9, half scale 256 and full scale
    // 511; the results then run from 128 to 383.
    width = measured + 1;
  }
  // A measured width of 62 or 63 ends here too, after the extra bit.
  if (width > 62)
    return -1; // full scale would not fit the 64-bit count
  const std::int64_t fullScale = (std::int64_t{1} << width) - 1;
  const double half = static_cast<double>((fullScale + 1) / 2);
  const double full = static_cast<double>(fullScale);
  // With a width of 8, half is 128 and full is 255: -128 becomes 0, 127 becomes 255 and 200 is
  // limited to 255. A NaN fails the comparison and becomes full scale.
  for (double& v : data.Y.Writable())
    v = v + half < full ? v + half : full;
  return width;
}

int CalculateBufferSampleWidth(const kr::RealBuffer& buffer) { return sampleWidthOf(buffer.Values()); }

int ConvertBufferToOffsetBinary(const kr::RealBuffer& source, kr::RealBuffer& target, int width) {
  // Memory may be needed for a new target or for a copy of shared values; running out is reported
  // as -1, like an unusable width.
  try {
    if (width <= 0) {
      const int measured = CalculateBufferSampleWidth(source);
      if (measured < 0)
        return -1;
      width = measured + 1;
    }
    if (width > 62)
      return -1;
    const std::int64_t fullScale = (std::int64_t{1} << width) - 1;
    const double half = static_cast<double>((fullScale + 1) / 2);
    const double full = static_cast<double>(fullScale);
    // The source's values stay alive while they are read. A target of its
    // own of the source's length is written over; any other one (sharing its
    // values with another buffer, the source's among them) is made anew.
    const kr::RealBuffer from = source;
    const std::span<const double> in = from.Values();
    if (&target != &source && (target.Shared() || target.Size() != in.size()))
      target = kr::RealBuffer(in.size());
    // When the target is the source itself, from still shares its values, so Writable gives the
    // target a copy and in goes on reading the old numbers.
    const std::span<double> out = target.Writable();
    for (std::size_t i = 0; i < in.size(); ++i)
      out[i] = in[i] + half < full ? in[i] + half : full;
    return width;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

bool BufferHasNegativeValues(const kr::RealBuffer& buffer) {
  for (const double v : buffer.Values())
    if (v < 0.0)
      return true;
  return false;
}

int GetPowerOfTwoExcess(int count) {
  if (count < 1)
    return 0;
  // 12 gives 12 - 8 = 4, and an exact power such as 16 gives 0.
  return count - static_cast<int>(FloorPowerOf2(static_cast<std::uint64_t>(count)));
}

// The faster the sampling, the finer the unit. At a rate of 48000, sample 96 becomes 96 / 48000 *
// 1000 = 2 with the label "mS"; a rate of exactly 1000000 already selects "uS".
QString FormatTimeAxisUnits(double x, double& value, double rate) {
  if (rate >= 1000000000.0) {
    value = x / rate * 1000000000.0;
    return "nS";
  }
  if (rate >= 1000000.0) {
    value = x / rate * 1000000.0;
    return "uS";
  }
  if (rate >= 1000.0) {
    value = x / rate * 1000.0;
    return "mS";
  }
  value = x; // no rate, or too slow for a time unit
  return "(samples)";
}

QString CreateDefaultFileName(const QString& pattern, const QString& prefix, const QString& extension,
                              const QString& typeName, int offset) {
  const TMethodLog log(UtilityModuleInitialised ? UtilityLogger : nullptr, "CreateDefaultFileName");
  const QFileInfo search(pattern);
  int highest = 0;
  // Gaps are not filled: files numbered 3 and 7 with offset 0 lead to 8. When no file carries a
  // positive number, highest stays 0 and the name gets offset + 1.
  for (const QString& name : findFiles(search.path(), search.fileName())) {
    int number = 0;
    if (ExtractInteger(name, number) && number > highest)
      highest = number;
  }
  QString type;
  if (!typeName.isEmpty()) {
    type = "_" + typeName;
    if (UtilityModuleInitialised && UtilityLogger)
      UtilityLogger->InfoFmt("Type = %s", type);
  }
  return prefix + QString::number(highest + offset + 1) + type + extension;
}

void PruneFFTCVSLogFile(const QString& logFile, int days, int lineLimit) {
  const TMethodLog log(UtilityModuleInitialised ? UtilityLogger : nullptr, "PruneFFTCVSLogFile");
  // Only a regular file is pruned: copying a FIFO would stall the program.
  if (!QFileInfo(logFile).isFile())
    return;
  const QString backup = backupName(logFile);
  // QFile::copy refuses to overwrite, so the previous backup has to go first. If the copy then
  // fails, the log itself is left untouched.
  QFile::remove(backup);
  if (!QFile::copy(logFile, backup))
    return;

  QFile in(backup);
  if (!in.open(QIODevice::ReadOnly)) {
    logError("Can't open log file %s: %s", logFile, in.errorString());
    return;
  }
  std::vector<QByteArray> lines;
  std::vector<bool> dated;
  // A line's date counts from its midnight. At noon on 31 January with 30 days the cut-off is noon
  // on 1 January, so the lines of 1 January go and those of 2 January stay.
  const QDateTime cutOff = localNow().addSecs(-static_cast<qint64>(days) * 24 * 60 * 60);
  int recent = 0;
  while (!in.atEnd()) {
    QByteArray line = in.readLine();
    const QDate date = logLineDate(line);
    if (date.isValid() && QDateTime(date, QTime(0, 0)) < cutOff)
      continue;
    // Runs parallel to lines, one flag for each line kept, so the second pass need not parse the
    // dates again.
    dated.push_back(date.isValid());
    recent += date.isValid() ? 1 : 0;
    lines.push_back(std::move(line));
  }

  // The log grows at its end: of the recent lines the newest are kept.
  QByteArray out;
  // With 5 dated lines and a limit of 3 the first 2 are skipped. A negative limit works as 0 and
  // drops every dated line; undated ones are neither counted nor skipped.
  int toSkip = recent > lineLimit ? recent - std::max(lineLimit, 0) : 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (dated[i] && toSkip > 0) {
      --toSkip;
      continue;
    }
    out += lines[i];
  }
  const kr::FileResult written =
      kr::ReplaceFileSafely(QFile::encodeName(logFile).toStdString(),
                            std::string_view(out.constData(), static_cast<std::size_t>(out.size())));
  if (!written.ok())
    logError("Can't open output file %s: %s", logFile, QString::fromStdString(written.reason));
}

void DeleteOldFiles(const QString& pattern, double maxAgeDays, bool includeSubfolders) {
  const QFileInfo search(pattern);
  // "*.*" names every file, with or without a dot.
  const QString filter = search.fileName() == "*.*" ? QStringLiteral("*") : search.fileName();
  const QDateTime now = localNow();
  const QDir folder(search.path());
  const int options = kr::FileSearch::Hidden | (includeSubfolders ? kr::FileSearch::Subfolders : 0);
  for (const QString& name : findFiles(search.path(), filter, options)) {
    // The names found are relative to the search folder and must be joined to it before the file
    // is examined or removed.
    const QFileInfo file(folder.filePath(name));
    // Age in days with its fraction: 36 hours give 1.5, which exceeds a limit of 1 but not of 2. A
    // write time in the future gives a negative age, so such a file stays under a limit of 0 or
    // more.
    const double age = static_cast<double>(file.lastModified().msecsTo(now)) / (24.0 * 60 * 60 * 1000);
    if (age > maxAgeDays)
      QFile::remove(file.filePath()); // a file that cannot go stays, silently
  }
}
