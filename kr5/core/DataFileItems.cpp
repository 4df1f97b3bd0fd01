#include "kr5/core/DataFileItems.h"

#include "kr5/core/CommonUtility.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TXYData.h"
#include "kr5/core/Utility.h"
#include "platform/dataflow/RealBuffer.h"
#include "platform/sys/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// Lines are read in pieces of at most this many characters less one.
constexpr int LineBufferSize = 25000;
// "% 20.12f" never needs more than this for a double, sign and point included.
constexpr int MaxDumpLineLength = 330;

template <typename... Args> void logError(const char* format, const Args&... args) {
  if (UtilityLogger)
    UtilityLogger->ErrorFmt(format, args...);
}

// A value line in the file's 8-bit text: UTF-8 when it is valid, else Latin-1.
QString decodeLine(const char* line) {
  const QByteArray bytes(line);
  QString text = QString::fromUtf8(bytes);
  return text.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(bytes) : text;
}

// Delivers each value line of the item to deliver(line); true when there was one.
template <typename Deliver> bool readItem(QFile& file, const QString& label, Deliver deliver) {
  QByteArray key = label.toUtf8();
  key.chop(1); // the key's trailing line break
  std::unique_ptr<char[]> line(new char[LineBufferSize]);
  bool found = false;
  bool delivered = false;
  while (file.readLine(line.get(), LineBufferSize) > 0) {
    TrimWhiteSpace(line.get());
    if (line[0] == '\0')
      continue;
    if (std::strncmp(line.get(), "//", 2) == 0) {
      if (found)
        break;
      found = std::strncmp(line.get(), key.constData(), static_cast<std::size_t>(key.size())) == 0;
    } else if (found) {
      deliver(line.get());
      delivered = true;
    }
  }
  return delivered;
}

template <typename Target, typename Deliver>
bool getDataItem(const QString& fileName, const QString& label, Target& target, Deliver deliver) {
  if (UtilityModuleInitialised && UtilityLogger)
    UtilityLogger->EnterMethod("GetDataItem");
  bool result = false;
  // Only a regular file is read: a FIFO or a device would stall the program
  // or never end. A missing file is no error.
  int fd = -1;
  const kr::FileResult opened = kr::OpenRegularFile(QFile::encodeName(fileName).toStdString(), fd);
  QFile file;
  if (opened.ok() && file.open(fd, QIODevice::ReadOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
    target.clear();
    result = readItem(file, label, deliver);
  } else if (opened.ok()) {
    ::close(fd);
    logError("Can't open log file %s: %s", fileName, file.errorString());
  } else if (opened.error != ENOENT) {
    logError("Can't open log file %s: %s", fileName, opened.reason);
  }
  if (UtilityModuleInitialised && UtilityLogger)
    UtilityLogger->ExitMethod("GetDataItem");
  return result;
}

// Formats like printf's "% 20.12f" but always with '.', whatever the locale.
void appendDumpLine(QByteArray& block, double value) {
  char number[MaxDumpLineLength];
  const auto [end, error] = std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, 12);
  const qsizetype length = error == std::errc() ? end - number : 0;
  const qsizetype width = number[0] == '-' ? length : length + 1;
  if (width < 20)
    block.append(20 - width, ' ');
  if (number[0] != '-')
    block.append(' ');
  block.append(number, length);
  block.append("\r\n", 2);
}

// valueAt(i): the i-th of count values.
template <typename ValueAt> void dump(ValueAt&& valueAt, qsizetype count, const QString& fileName, bool append) {
  if (!DumpNumericData)
    return;
  QFile file(fileName);
  if (!file.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate)) {
    logError("Can't open log file %s: %s", fileName, file.errorString());
    return;
  }
  // A whole block is formatted first and written at once: this runs for every
  // captured buffer while the switch is on.
  QByteArray block;
  block.reserve(count * 24);
  for (qsizetype i = 0; i < count; ++i)
    appendDumpLine(block, valueAt(i));
  file.write(block);
}

} // namespace

bool GetDataItem(const QString& fileName, const QString& label, QByteArray& target, bool addLineBreak) {
  return getDataItem(fileName, label, target, [&](const char* line) {
    target.append(line);
    if (addLineBreak)
      target.append('\n');
  });
}

bool GetDataItem(const QString& fileName, const QString& label, QStringList& target) {
  return getDataItem(fileName, label, target, [&](const char* line) { target.append(decodeLine(line)); });
}

void DumpRealArray(const double* values, int count, const QString& fileName, bool append) {
  dump([values](qsizetype i) { return values[i]; }, count, fileName, append);
}

void DumpRealVector(const TXYData& data, const QString& fileName, bool append) {
  dump([&data](qsizetype i) { return data.ShownY(static_cast<std::size_t>(i)); }, static_cast<qsizetype>(data.Y.size()),
       fileName, append);
}

void DumpChannelData(const kr::RealBuffer& buffer, const QString& fileName, bool append,
                     const std::optional<kr::LevelScale>& levels) {
  if (!DumpNumericData)
    return;
  const std::span<const double> values = buffer.Values();
  QFile file(fileName);
  const bool open = file.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate);
  if (UtilityModuleInitialised && UtilityLogger)
    UtilityLogger->InfoFmt("DumpChannelData: dumping %d samples to %s", static_cast<int>(values.size()), fileName);
  if (!open) {
    logError("Can't open log file %s: %s", fileName, file.errorString());
    return;
  }
  QByteArray block;
  block.reserve(static_cast<qsizetype>(values.size()) * 24);
  for (const double v : values)
    appendDumpLine(block, levels ? kr::spectrumLevel(v, *levels) : v);
  file.write(block);
}

void DumpBinaryData(const QString& fileName, const unsigned char* bytes, int length) {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    logError("Can't open log file %s: %s", fileName, file.errorString());
    return;
  }
  file.write(reinterpret_cast<const char*>(bytes), length);
}
