#pragma once

#include <QByteArray>

class QTextDocument;

// The report editor's text as rich text (RTF): paragraphs with their
// alignment and bullets, and runs with their font, size, colour, bold,
// italic and underline. Line ends are CR LF; characters beyond ASCII are
// written as RTF Unicode escapes, so the result is 8-bit text.
QByteArray GetRichText(const QTextDocument& document);
