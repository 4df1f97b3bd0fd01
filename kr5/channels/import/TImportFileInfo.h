#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

class TASCIIImport;

// Value type codes of an imported file and of each value read.
enum TImportDataType {
  idtNone = 0,
  idtBinary = 2,
  idtSigned = 3,
  idtUnsigned = 4,
  idtHex = 5,
  idtFloat = 6,
  idtUnread = 7,
};

// Error codes a parse leaves in its record.
enum TImportError {
  ieNone = 0,
  ieNonNumeric = 1,
  ieInsufficient = 2,
  ieColumnCount = 3,
  ieOpen = 4,
};

// What one parse learns of one ASCII data file. The dialog owns it; while
// the file's thread runs only that thread touches it (RowsDone excepted),
// and the dialog reads it once the thread's result has arrived.
struct TImportFileInfo {
  // The dialog's name for the record in the results its threads post.
  int Serial = 0;
  QString FileName;
  int DataType = idtUnread;
  QDateTime FileDate;
  std::unique_ptr<TASCIIImport> Thread;
  int RowCount = 0;
  int LinesToSample = 1024;
  int FirstDataLine = -1;
  int ColumnCount = 0;
  int PrevColumnCount = 0;
  // One block of values, column c starting at c * ArrayRows; ValueTypes has
  // the same layout during a listing read and is empty after a full read.
  std::vector<double> ColumnData;
  std::vector<int> ValueTypes;
  int ArrayRows = 0;
  QStringList HeaderLines;
  int ErrorCode = ieNone;
  QString ErrorText;
  int ErrorLine = 0;
  bool SkipEmptyLines = true;
  bool AutoDetect = true;
  bool LastFile = false;
  bool Override = false;
  bool ReturnRequested = false;
  // Lines the thread wants logged; the dialog logs them on the user-interface
  // thread when the result arrives.
  QStringList LogErrors;
  // Rows read so far, for the dialog's progress display.
  std::atomic<int> RowsDone{0};

  double Value(int column, int row) const {
    return ColumnData[static_cast<std::size_t>(column) * static_cast<std::size_t>(ArrayRows) +
                      static_cast<std::size_t>(row)];
  }
};
