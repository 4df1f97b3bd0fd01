// The tools file is the user's to write, by hand: the reader must survive
// every byte sequence, number its lines in order, and give every tool its
// fields trimmed, the format and type in lower case.
#include "kr5/shell/ExternalToolsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool trimmed(const QString& field) {
  return field.isEmpty() || (field.front() > QChar(' ') && field.back() > QChar(' '));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<ExternalToolsLine> lines = ParseExternalToolsFile(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), QStringLiteral("?DataFile?"));
  int previous = 0;
  for (const ExternalToolsLine& line : lines) {
    if (line.Number <= previous || line.Text.size() < 2 || line.Text.startsWith("//"))
      std::abort();
    previous = line.Number;
    if (!line.Tool)
      continue;
    const TExternalTool& tool = *line.Tool;
    for (const QString& field : {tool.Title, tool.Program, tool.DataFile, tool.DataFormat, tool.DataType})
      if (!trimmed(field))
        std::abort();
    if (tool.DataFormat != tool.DataFormat.toLower() || tool.DataType != tool.DataType.toLower())
      std::abort();
  }
  return 0;
}
