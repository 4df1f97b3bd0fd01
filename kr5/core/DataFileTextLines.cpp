/*
 * Wraps text lines that a data file's reader would misread and unwraps them again.
 */
#include "kr5/core/DataFileTextLines.h"

namespace kr {

namespace {

// The length check keeps a lone backslash, which both starts and ends the line, from passing as a
// pair.
bool wrapped(const QByteArray& line) { return line.size() >= 2 && line.startsWith('\\') && line.endsWith('\\'); }

} // namespace

std::string escapedTextLine(const std::string& utf8) {
  const QByteArray line = QByteArray::fromStdString(utf8);
  const bool misread = line.isEmpty() || line.trimmed().size() != line.size() || line.startsWith("//") ||
                       (line.startsWith('\\') && line.endsWith('\\'));
  return misread ? '\\' + utf8 + '\\' : utf8;
}

QByteArray unescapedTextLine(const QByteArray& trimmed) {
  return wrapped(trimmed) ? trimmed.mid(1, trimmed.size() - 2) : trimmed;
}

} // namespace kr
