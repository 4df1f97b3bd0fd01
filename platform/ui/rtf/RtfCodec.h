#pragma once

#include <QString>

class QTextDocument;

namespace kr {

// Our small RTF subset, to and from a rich-text document: plain text,
// paragraphs with their alignment and bullets, and per run the font name and
// size, bold, italic, underline, strike-out and colour. Other RTF is read
// as far as it is text; its formatting is dropped.

// The document as RTF, one paragraph a line, lines joined by CR LF. Every
// line begins with a control word or a brace and ends with a control word or
// a brace, so lines can be trimmed, and joined again with blanks, without
// changing the text.
QString DocumentToRtf(const QTextDocument& document);

// Replaces the document's content by the RTF's; reading ends with the group
// the RTF began with. Text without any group is taken as plain text; nothing
// the input holds makes it fail.
void RtfToDocument(const QString& rtf, QTextDocument& document);

} // namespace kr
