#include "kr5/shell/ExternalToolsFile.h"

#include "kr5/core/CommonUtility.h"

#include <QBuffer>
#include <QProcess>

namespace {

constexpr int MaxLineLength = 499;

// Spaces and control characters go from both ends.
QString trimLine(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first] <= QChar(' '))
    ++first;
  while (last > first && text[last - 1] <= QChar(' '))
    --last;
  return text.mid(first, last - first);
}

TExternalTool toolOf(const QStringList& fields, const QStringList& raw, const QString& dataFileToken) {
  TExternalTool tool{trimLine(fields[0]),
                     trimLine(fields[1]),
                     trimLine(fields[2]),
                     trimLine(fields[3]),
                     trimLine(fields[4].toLower()),
                     trimLine(fields[5].toLower()),
                     {}};
  // The arguments come from the parameters as written: quotes that keep
  // words together belong to the command line, not to the field.
  tool.Arguments = QProcess::splitCommand(trimLine(raw[3]));
  // One pass each: a data-file path that holds the placeholder itself is
  // put in as it is, never searched again.
  for (QString& argument : tool.Arguments)
    argument.replace(dataFileToken, tool.DataFile);
  tool.Parameters.replace(dataFileToken, tool.DataFile);
  return tool;
}

} // namespace

std::vector<ExternalToolsLine> ParseExternalToolsFile(const QByteArray& bytes, const QString& dataFileToken) {
  QByteArray text = bytes;
  QBuffer buffer(&text);
  buffer.open(QIODevice::ReadOnly | QIODevice::Text);
  std::vector<ExternalToolsLine> lines;
  int lineNumber = 0;
  while (!buffer.atEnd()) {
    const QString line = trimLine(QString::fromLocal8Bit(buffer.readLine(MaxLineLength + 1)));
    ++lineNumber;
    if (line.startsWith("//") || line.size() < 2)
      continue;
    QStringList raw;
    const QStringList fields = SplitDelimited(line, '|', &raw);
    ExternalToolsLine read{lineNumber, line, std::nullopt};
    if (fields.size() == kExternalToolFieldCount)
      read.Tool = toolOf(fields, raw, dataFileToken);
    lines.push_back(std::move(read));
  }
  return lines;
}
