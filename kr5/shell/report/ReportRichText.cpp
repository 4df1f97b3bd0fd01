/*
 * Converts a text document to RTF in two steps. The body is written first, and each run enters its
 * font and colour in a table and refers to them by index. The header with the finished tables is
 * then put in front, because RTF needs them before the text that uses them.
 */
#include "kr5/shell/report/ReportRichText.h"

#include <QColor>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include <cmath>

namespace {

// Returns the entry's position, adding it at the end when new. Positions never shift, so indexes
// already written to the body stay right.
int indexOf(QStringList& table, const QString& entry) {
  if (!table.contains(entry))
    table << entry;
  return static_cast<int>(table.indexOf(entry));
}

QByteArray escaped(const QString& text) {
  QByteArray out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}')
      out += '\\' + QByteArray(1, static_cast<char>(u));
    else if (u == '\t')
      out += "\\tab ";
    else if (u == QChar::LineSeparator)
      out += "\\line ";
    else if (u < 0x80)
      out += static_cast<char>(u);
    else
      out += "\\u" + QByteArray::number(static_cast<short>(u)) + '?';
  }
  return out;
}

} // namespace

QByteArray GetRichText(const QTextDocument& document) {
  QStringList fonts, colors;
  QByteArray body;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // Resets the paragraph format, which would otherwise carry over the alignment of the paragraph
    // before.
    body += "\\pard";
    const Qt::Alignment align = block.blockFormat().alignment();
    if (align & Qt::AlignHCenter)
      body += "\\qc";
    else if (align & Qt::AlignRight)
      body += "\\qr";
    body += ' ';
    if (block.textList())
      body += "\\bullet\\tab ";
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat f = fragment.charFormat();
      const QStringList families = f.fontFamilies().toStringList();
      const QString family = families.isEmpty() ? document.defaultFont().family() : families.first();
      // A run without a point size of its own reports 0 and takes the document's default.
      const double size = f.fontPointSize() > 0 ? f.fontPointSize() : document.defaultFont().pointSizeF();
      const QColor color = f.foreground().color();
      // The braces confine the formatting to this run. Sizes are in half points, so 10.5 becomes
      // \fs21. Colour numbers start at 1, because the lone semicolon that opens the colour table
      // makes entry 0 the automatic colour.
      body += "{\\f" + QByteArray::number(indexOf(fonts, family)) + "\\fs" +
              QByteArray::number(static_cast<int>(std::lround(size * 2))) + "\\cf" +
              QByteArray::number(indexOf(colors, color.name()) + 1);
      if (f.fontWeight() >= QFont::Bold)
        body += "\\b";
      if (f.fontItalic())
        body += "\\i";
      if (f.fontUnderline())
        body += "\\ul";
      body += ' ' + escaped(fragment.text()) + '}';
    }
    body += "\\par\r\n";
  }
  QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl";
  for (int i = 0; i < fonts.size(); ++i)
    rtf += "{\\f" + QByteArray::number(i) + " " + escaped(fonts[i]) + ";}";
  rtf += "}\r\n{\\colortbl;";
  for (const QString& name : colors) {
    const QColor c(name);
    rtf += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
           QByteArray::number(c.blue()) + ";";
  }
  rtf += "}\r\n" + body + "}\r\n";
  return rtf;
}
