#pragma once

#include <QByteArray>

#include <string>

namespace kr {

// Free text (an annotation's lines) inside a data file whose readers trim
// every line, skip an empty one and take one that starts with "//" for a
// key. A text line that would be misread so (empty, with white space at
// either end, starting with "//", or itself starting and ending with a
// backslash) is written between two backslashes; a line read between two
// backslashes is the text between them. Files written before held such a
// line only by chance, so they read as they always did.

// The line as the file holds it; utf8 is one line, without line breaks.
std::string escapedTextLine(const std::string& utf8);

// The text of a line as read, already trimmed.
QByteArray unescapedTextLine(const QByteArray& trimmed);

} // namespace kr
