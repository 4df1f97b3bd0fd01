/*
 * Writes a QTextDocument as RTF in one pass over its blocks and fragments. The lists of fonts and
 * colours grow while the body is written, and each run refers to them by position, so the header
 * with both tables is built after the last block and then put in front. Text and font names go
 * through the same escaping, which leaves nothing but ASCII in the result.
 */
#include "platform/ui/rtf/RtfCodec.h"

#include <QColor>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace kr {

namespace {

QString escaped(const QString& text) {
  QString out;
  for (const QChar c : text) {
    const ushort code = c.unicode();
    // Tabs and line breaks have to be matched before the test for codes below 0x20, which drops
    // the remaining control characters.
    if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
      out += QLatin1Char('\\') + c;
    else if (c == QLatin1Char('\t'))
      out += QStringLiteral("\\tab ");
    else if (code == 0x2028 || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
      out += QStringLiteral("\\line ");
    else if (code < 0x20)
      continue;
    else if (code < 0x80)
      out += c;
    else
      out += QStringLiteral("\\u%1?").arg(static_cast<short>(code));
  }
  return out;
}

// Appends a value on first sight and never reorders the list, so indexes already written into the
// body stay valid.
int indexIn(QStringList& list, const QString& value) {
  qsizetype index = list.indexOf(value);
  if (index < 0) {
    list << value;
    index = list.size() - 1;
  }
  return static_cast<int>(index);
}

QString alignment(Qt::Alignment align) {
  switch (align & Qt::AlignHorizontal_Mask) {
  case Qt::AlignRight:
    return QStringLiteral("\\qr");
  case Qt::AlignHCenter:
    return QStringLiteral("\\qc");
  case Qt::AlignJustify:
    return QStringLiteral("\\qj");
  default:
    return QStringLiteral("\\ql");
  }
}

} // namespace

QString DocumentToRtf(const QTextDocument& document) {
  QStringList fonts;
  // Entry 0 is the automatic colour.
  QStringList colors{QString()};
  const QFont base = document.defaultFont();
  QStringList paragraphs;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QString line = QStringLiteral("\\pard") + alignment(block.blockFormat().alignment());
    if (block.textList())
      line += QStringLiteral("{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\'B7}}\\li360\\fi-360");
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      const QFont font = format.font();
      const double points = format.fontPointSize() > 0 ? format.fontPointSize() : base.pointSizeF();
      // \plain resets the character format, so bold or colour of the run before does not carry
      // over. \fs counts half points: 10.5 points become \fs21.
      line += QStringLiteral("\\plain\\f%1\\fs%2").arg(indexIn(fonts, font.family())).arg(qRound(points * 2));
      if (font.bold())
        line += QStringLiteral("\\b");
      if (font.italic())
        line += QStringLiteral("\\i");
      if (font.underline())
        line += QStringLiteral("\\ul");
      if (font.strikeOut())
        line += QStringLiteral("\\strike");
      // A run without its own brush writes no \cf and so keeps the automatic colour. The first
      // real colour gets index 1.
      if (format.foreground().style() != Qt::NoBrush) {
        const QColor c = format.foreground().color();
        line += QStringLiteral("\\cf%1").arg(
            indexIn(colors, QStringLiteral("\\red%1\\green%2\\blue%3").arg(c.red()).arg(c.green()).arg(c.blue())));
      }
      // The space ends the last control word and is swallowed by the reader; without it, text
      // could be read as part of that word.
      line += QLatin1Char(' ') + escaped(fragment.text());
    }
    paragraphs << line + QStringLiteral("\\par");
  }
  QString header = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
  // A semicolon ends the name in the font table, so it is taken out of the family name.
  for (int i = 0; i < fonts.size(); ++i)
    header += QStringLiteral("{\\f%1\\fnil %2;}").arg(i).arg(escaped(QString(fonts[i]).remove(QLatin1Char(';'))));
  // The empty first entry yields the leading semicolon: with red as the one colour used, this
  // gives {\colortbl ;\red255\green0\blue0;}.
  header += QStringLiteral("}{\\colortbl ") + colors.join(QLatin1Char(';')) + QStringLiteral(";}\\viewkind4");
  return (QStringList{header} + paragraphs + QStringList{QStringLiteral("}")}).join(QStringLiteral("\r\n"));
}

} // namespace kr
