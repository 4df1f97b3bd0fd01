#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

// One line of the tools file. Arguments is Parameters as the program
// receives it: split like a command line first, then every placeholder
// replaced, so a data-file path with spaces stays one argument.
struct TExternalTool {
  QString Title;
  QString Program;
  QString DataFile;
  QString Parameters;
  QString DataFormat;
  QString DataType;
  QStringList Arguments;
};

// A line of the tools file that is neither a comment nor blank: its number
// (from 1, every line counted), its trimmed text, and its tool when it
// splits into the six fields. Nothing in it is checked against the disk.
struct ExternalToolsLine {
  int Number = 0;
  QString Text;
  std::optional<TExternalTool> Tool;
};

// The fields of a tool line, parted by '|'.
inline constexpr int kExternalToolFieldCount = 6;

// The largest tools file read: far more tools than a menu could hold.
inline constexpr std::size_t kMaxExternalToolsFileBytes = 1024 * 1024;

// The lines of the tools file's bytes, read as text of the system's code
// page; a line longer than 499 characters counts as several lines.
// dataFileToken in the parameters stands for the data file.
std::vector<ExternalToolsLine> ParseExternalToolsFile(const QByteArray& bytes, const QString& dataFileToken);
