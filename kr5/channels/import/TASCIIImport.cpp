/*
 * Imports columns of numbers from a text file on a worker thread, in two uses of the same record.
 * A listing scans for the data block, reads a sample of LinesToSample rows and votes on the file's
 * number type. A record that already has its row and column counts is then read in full with that
 * type. Prepare sets the record up on the calling thread before the worker starts, Execute does
 * the work, and Done with the record's serial is pushed unless a stop was requested. The worker
 * writes straight into the record, so the record must outlive it.
 */
#include "kr5/channels/import/TASCIIImport.h"

#include "kr5/channels/import/ImportTokens.h"
#include "kr5/channels/import/ImportLineReader.h"
#include "kr5/channels/import/TImportFileInfo.h"

#include <QFileInfo>

#include <array>

using kr::import::ImportLineReader;

namespace {

// setError uses the error code as the index, so the order must follow the codes. An open failure
// takes its text from the reader instead.
const char* const kErrorTexts[] = {"", "non-numeric data in file", "Insufficient data",
                                   "array contains inconsistent column count"};

void setError(TImportFileInfo& info, int code, int line) {
  info.ErrorCode = code;
  info.ErrorText = QString::fromLatin1(kErrorTexts[code]);
  info.ErrorLine = line;
}

bool openFailed(TImportFileInfo& info, const ImportLineReader& reader) {
  if (reader.IsOpen())
    return false;
  info.LogErrors << QStringLiteral("Can't open %1").arg(QFileInfo(info.FileName).fileName())
                 << QStringLiteral("OS error: %1").arg(reader.OpenError());
  info.ErrorCode = ieOpen;
  info.ErrorText = reader.OpenError();
  return true;
}

// Values lie column by column: row r of column c is at c * rows + r, so with 100 rows the second
// column starts at 100. Without types ValueTypes stays empty, which read takes as the mark of a
// full import.
void allocate(TImportFileInfo& info, int rows, bool withTypes) {
  info.ArrayRows = rows;
  const auto size = static_cast<std::size_t>(rows) * static_cast<std::size_t>(info.ColumnCount);
  info.ColumnData.assign(size, 0.0);
  info.ValueTypes.assign(withTypes ? size : 0, 0);
}

// The first pass: the data block is the first run of at least LinesToSample
// numeric lines (empty lines neither extend nor break it).
void scan(TImportFileInfo& info, const std::stop_token& stop) {
  info.RowCount = 0;
  // With Override the caller's first data line, type and header lines are kept, and the scan
  // begins at that line.
  if (!info.Override) {
    info.FirstDataLine = -1;
    info.DataType = idtUnread;
    info.HeaderLines.clear();
  }
  ImportLineReader reader(info.FileName);
  if (openFailed(info, reader))
    return;
  int run = 0;
  std::string first;
  std::string_view text;
  while (!stop.stop_requested() && reader.Next(text)) {
    const int line = reader.LineNumber();
    if (info.Override && line < info.FirstDataLine)
      continue;
    if (!info.Override && line <= info.LinesToSample)
      info.HeaderLines << reader.RawText();
    if (text.empty())
      continue;
    if (kr::import::IsNumericLine(text)) {
      // The text is copied because the next call of Next overwrites it. With Override only the
      // chosen line itself can fill it; if that line is not numeric, no columns are found and the
      // scan yields no rows.
      if ((!info.Override && info.FirstDataLine < 0) || (info.Override && line == info.FirstDataLine))
        first.assign(text);
      if (!info.Override && info.FirstDataLine < 0)
        info.FirstDataLine = line;
      ++run;
    } else {
      // A long enough run ends the block here. A shorter one was a false start: with LinesToSample
      // at 5, two numeric lines inside a header are dropped and the search begins again.
      if (run >= info.LinesToSample)
        break;
      run = 0;
      if (!info.Override)
        info.FirstDataLine = -1;
    }
  }
  info.PrevColumnCount = info.ColumnCount;
  std::vector<kr::import::TokenValue> none;
  // The empty vector makes this a pure count of tokens. A line that fails gives -1, which becomes
  // 0 columns below.
  const int columns = first.empty() ? 0 : kr::import::ParseImportLine(first, true, 0, none, [] { return false; });
  info.ColumnCount = std::max(columns, 0);
  info.RowCount = run >= info.LinesToSample && info.ColumnCount > 0 ? run : 0;
  if (info.RowCount == 0)
    info.ColumnCount = 0;
}

enum class ReadResult { Done, Failed, Stopped };

// Reads rowsLeft rows of the block into the record's arrays, each value as
// the type it looks like (autoTypes) or as the record's DataType.
ReadResult read(TImportFileInfo& info, int rowsLeft, bool autoTypes, const std::stop_token& stop) {
  ImportLineReader reader(info.FileName);
  if (openFailed(info, reader))
    return ReadResult::Failed;
  const int columns = info.ColumnCount;
  std::vector<kr::import::TokenValue> values(static_cast<std::size_t>(columns));
  const auto stopped = [&stop] { return stop.stop_requested(); };
  // While listing, the arrays hold only the sample, although RowCount already counts the whole
  // block.
  const int capacity = std::min(info.RowCount, info.ArrayRows);
  int row = 0;
  std::string_view text;
  while (rowsLeft > 0) {
    bool found = false;
    // Lines before the block are read past, since the reader starts at the top of the file. An
    // empty line that is not skipped parses to 0 values and fails below as a wrong column count.
    while (reader.Next(text))
      if (reader.LineNumber() >= info.FirstDataLine && !(text.empty() && info.SkipEmptyLines)) {
        found = true;
        break;
      }
    if (!found)
      break;
    const int count = kr::import::ParseImportLine(text, autoTypes, info.DataType, values, stopped);
    // This must come before the checks of count: a stopped parse returns early with too few
    // values, which would be reported as a column error.
    if (stop.stop_requested())
      return ReadResult::Stopped;
    if (count < 0) {
      setError(info, ieNonNumeric, reader.LineNumber());
      return ReadResult::Failed;
    }
    if (count != columns) {
      setError(info, ieColumnCount, reader.LineNumber());
      return ReadResult::Failed;
    }
    if (row >= capacity) {
      info.LogErrors << QStringLiteral("Lines in file (%1) exceed expected lines (%2)")
                            .arg(QFileInfo(info.FileName).fileName())
                            .arg(info.RowCount);
      break;
    }
    for (int c = 0; c < columns; ++c) {
      const auto at = static_cast<std::size_t>(c) * static_cast<std::size_t>(info.ArrayRows) +
                      static_cast<std::size_t>(row);
      info.ColumnData[at] = values[static_cast<std::size_t>(c)].Value;
      if (!info.ValueTypes.empty())
        info.ValueTypes[at] = values[static_cast<std::size_t>(c)].Type;
    }
    // Relaxed order publishes the progress figure alone; another thread must not take it as leave
    // to read the arrays. A second reading starts the figure again from 1.
    info.RowsDone.store(++row, std::memory_order_relaxed);
    --rowsLeft;
  }
  // A file that shrank since it was listed gives the rows it still has,
  // never trailing zeros.
  if (rowsLeft > 0 && row < info.RowCount && info.ValueTypes.empty())
    info.RowCount = row;
  return ReadResult::Done;
}

// The file's type: floating point wins over hexadecimal, over signed, over
// unsigned, over binary.
int vote(const TImportFileInfo& info, bool& binarySeen) {
  std::array<int, 8> counts{};
  // All columns of the sample vote together, giving one type for the whole file. A single "1.5"
  // among whole numbers makes it floating point.
  const int rows = std::min(info.LinesToSample, info.ArrayRows);
  for (int c = 0; c < info.ColumnCount; ++c)
    for (int r = 0; r < rows; ++r) {
      const int type = info.ValueTypes[static_cast<std::size_t>(c) * static_cast<std::size_t>(info.ArrayRows) +
                                       static_cast<std::size_t>(r)];
      if (type >= idtBinary && type <= idtFloat)
        ++counts[static_cast<std::size_t>(type)];
    }
  binarySeen = counts[idtBinary] > 0;
  for (const int type : {idtFloat, idtHex, idtSigned, idtUnsigned, idtBinary})
    if (counts[static_cast<std::size_t>(type)] > 0)
      return type;
  return info.DataType;
}

} // namespace

void TASCIIImport::Prepare(TImportFileInfo& info) {
  info.ErrorCode = ieNone;
  info.ErrorText.clear();
  info.ErrorLine = 0;
  info.LogErrors.clear();
  info.RowsDone.store(0, std::memory_order_relaxed);
  // A record with both counts has been listed already: detection is switched off and room is made
  // for every row, without types.
  if (!info.Override && info.RowCount > 0 && info.ColumnCount > 0) {
    info.AutoDetect = false;
    allocate(info, info.RowCount, false);
  }
}

TASCIIImport::TASCIIImport(Target target, TImportFileInfo* info) {
  Prepare(*info);
  thread_ = std::jthread([target = std::move(target), info](const std::stop_token& stop) {
    // A failed import is pushed as well, so the receiver has to look at ErrorCode; a stopped one
    // pushes nothing.
    if (Execute(*info, stop))
      target.push(Done{info->Serial});
  });
}

// Destroying the jthread requests a stop and joins, so this blocks until the worker has ended.
TASCIIImport::~TASCIIImport() = default;

// Only asks: the worker notices between lines or tokens. Call WaitFor before touching or freeing
// the record.
void TASCIIImport::Terminate() { thread_.request_stop(); }

void TASCIIImport::WaitFor() {
  if (thread_.joinable())
    thread_.join();
}

bool TASCIIImport::Execute(TImportFileInfo& info, const std::stop_token& stop) {
  // Both detection and a line chosen by the user need a fresh scan; otherwise the counts from the
  // listing are used.
  const bool listing = info.AutoDetect || info.Override;
  int rowsLeft = info.RowCount;
  if (listing) {
    scan(info, stop);
    if (stop.stop_requested())
      return false;
    if (info.RowCount >= info.LinesToSample) {
      allocate(info, info.LinesToSample, true);
    } else {
      if (info.ErrorCode != ieOpen || !info.Override)
        setError(info, ieInsufficient, info.RowCount);
      info.RowCount = 0;
      info.ColumnCount = 0;
    }
    rowsLeft = info.LinesToSample;
  }
  // Too few rows still returns true unless stopped, so that the error set above reaches the
  // target.
  if (info.RowCount < info.LinesToSample || info.ColumnCount < 1)
    return !stop.stop_requested();
  ReadResult result = read(info, rowsLeft, info.AutoDetect && !info.Override, stop);
  if (result == ReadResult::Done && info.AutoDetect) {
    // With "10" and "25" in the file, the first reading stores 2 and 25; the vote gives unsigned,
    // and the second reading stores 10 and 25.
    bool binarySeen = false;
    info.DataType = vote(info, binarySeen);
    // Tokens such as "10" looked binary; read them again in the file's base.
    if (binarySeen && info.DataType != idtBinary)
      result = read(info, info.LinesToSample, false, stop);
  }
  if (result == ReadResult::Stopped)
    return false;
  if (result == ReadResult::Failed) {
    // With the counts at zero, a later Prepare does not take the failed record for a listed one.
    info.RowCount = 0;
    info.ColumnCount = 0;
  }
  return !stop.stop_requested();
}
