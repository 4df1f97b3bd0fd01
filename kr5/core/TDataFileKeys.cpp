#include "kr5/core/TDataFileKeys.h"

#include "kr5/core/CommonUtility.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "platform/sys/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Lines are read in pieces of at most this many characters less one; a
// longer line arrives in pieces, each handled as a line.
constexpr int LineBufferSize = 25000;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

TMyCodeSiteObject* logger() { return TDataFileKeys::FileTypeLogger; }

template <typename... Args> void logError(const char* format, const Args&... args) {
  if (TMyCodeSiteObject* log = logger())
    log->ErrorFmt(format, args...);
}

// Only a regular file is opened: a FIFO or a device picked as a data file
// would stall the program or never end.
File openForReading(const QString& fileName, std::string& reason) {
  int fd = -1;
  const kr::FileResult opened = kr::OpenRegularFile(QFile::encodeName(fileName).toStdString(), fd);
  if (!opened.ok()) {
    reason = opened.reason;
    return File();
  }
  File file(::fdopen(fd, "r"));
  if (!file) {
    reason = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

// A key line matches a key when it is a leading part of the key: the full
// line equals the key without its line feed.
template <std::size_t N> bool matchesAnyKey(const char* line, const std::array<const char*, N>& keys) {
  const std::size_t length = std::strlen(line);
  for (const char* key : keys)
    if (std::strncmp(line, key, length) == 0 && length <= std::strlen(key))
      return true;
  return false;
}

TDataFileType kindOfKeyLine(const char* line) {
  if (matchesAnyKey(line, TDataFileKeys::ChannelKeys))
    return dftChannel;
  if (matchesAnyKey(line, TDataFileKeys::PlotKeys))
    return dftPlot;
  if (matchesAnyKey(line, TDataFileKeys::SigGenKeys))
    return dftSigGen;
  if (matchesAnyKey(line, TDataFileKeys::DACKeys))
    return dftDAC;
  return dftUnknown;
}

// First pass: the first key line of a known kind, or the two marker lines of
// a Kestrion 4.0 ASCII file, decide. Counts the lines of two or more
// characters.
TDataFileType detectByKeys(std::FILE* file, int& lineCount) {
  std::unique_ptr<char[]> line(new char[LineBufferSize]);
  TDataFileType kind = dftUnknown;
  while (kind == dftUnknown && std::fgets(line.get(), LineBufferSize, file)) {
    TrimWhiteSpace(line.get());
    if (std::strlen(line.get()) < 2)
      continue;
    ++lineCount;
    if (std::strncmp(line.get(), "//", 2) == 0 && std::strlen(line.get()) > 2) {
      kind = kindOfKeyLine(line.get());
      if (kind == dftUnknown)
        logError("Test data file type: Unknown type");
    } else if (std::strstr(line.get(), TDataFileKeys::LegacyGeneratedByMarker) &&
               std::fgets(line.get(), LineBufferSize, file) &&
               std::strstr(line.get(), TDataFileKeys::LegacyProductMarker)) {
      kind = dftLegacyASCII;
    }
  }
  return kind;
}

// Second pass: every line that is not a comment must be a list of plain
// decimal numbers (no exponents, no hexadecimal).
TDataFileType detectASCII(std::FILE* file) {
  std::unique_ptr<char[]> line(new char[LineBufferSize]);
  while (std::fgets(line.get(), LineBufferSize, file)) {
    TrimWhiteSpace(line.get());
    if (std::strlen(line.get()) < 2 || std::strncmp(line.get(), "//", 2) == 0 || line[0] == ';')
      continue;
    if (!IsNumericList(line.get()))
      return dftUnknown;
  }
  return dftASCII;
}

QString explanation(TDataFileType kind) {
  switch (kind) {
  case dftChannel:
    return "This file contains Channel Data. You may open   \nit via the Load button on the Channel toolbar.\n";
  case dftPlot:
    return "This file contains Plot Data. You may open it   \nby using the Plot Load toolbar button, or via\nthe "
           "Plots menu.\n";
  case dftSigGen:
    return "This file contains Signal Generator configuration data.   \nYou may load it by using the Load button on "
           "the Signal\nGenerator toolbar.\n";
  case dftDAC:
    return "This file contains DAC configuration data. You may load   \nit by using the Load button on the DAC "
           "Control toolbar.\n";
  case dftASCII:
  case dftLegacyASCII:
    return "This file contains ASCII data. You may load it by importing\nit into a Channel within an open Plot via "
           "the Channel Tab\ntoolbar.\n";
  default:
    return "This file contains an unrecognized data type.";
  }
}

} // namespace

TMyCodeSiteObject* TDataFileKeys::FileTypeLogger = nullptr;

TDataFileType TDataFileKeys::GetDataFileType(const QString& fileName, TDataFileType expected, bool showMessage) {
  const TMethodLog log(logger(), "GetDataFileType");
  int lineCount = 0;
  TDataFileType kind = dftUnknown;
  {
    std::string reason;
    const File file = openForReading(fileName, reason);
    if (!file) {
      logError("GetDataFileType: Can't open file %s: %s", fileName, reason);
      return dftUnknown;
    }
    kind = detectByKeys(file.get(), lineCount);
  }
  if (lineCount > 0 && kind == dftUnknown) {
    std::string reason;
    if (const File again = openForReading(fileName, reason))
      kind = detectASCII(again.get());
  }
  if (lineCount > 0 && expected != dftNone && kind != expected && showMessage) {
    if (kind == dftUnknown)
      logError("Unknown FileType");
    UiServices::Current().MessageBox(explanation(kind), "Unexpected data file type", UiServices::mkError,
                                     UiServices::mbOK);
  }
  return kind;
}
