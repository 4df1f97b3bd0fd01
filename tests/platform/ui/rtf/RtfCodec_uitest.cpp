/*
 * Turns a formatted QTextDocument into RTF and back and checks that text, character formats,
 * alignment and bullets survive. fill() builds the sample document, and runs() flattens a document
 * into lists that can be compared item by item. Another test alters the line breaks on the way,
 * and the last one feeds hand-written RTF straight to the reader.
 */
#include "platform/ui/rtf/RtfCodec.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

// A run of each formatting, a centred and a right-aligned paragraph, two
// bullets and text that needs escaping.
void fill(QTextDocument& document) {
  // Each insertText names its format, since the cursor would otherwise go on with the format of
  // the text before it.
  QTextCursor cursor(&document);
  QTextCharFormat plain;
  cursor.insertText(QStringLiteral("plain "), plain);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  cursor.insertText(QStringLiteral("bold "), bold);
  QTextCharFormat italic;
  italic.setFontItalic(true);
  cursor.insertText(QStringLiteral("italic "), italic);
  QTextCharFormat underline;
  underline.setFontUnderline(true);
  underline.setFontPointSize(15);
  underline.setForeground(QColor(10, 200, 30));
  cursor.insertText(QStringLiteral("big green "), underline);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  cursor.insertBlock(centred);
  // Braces and the backslash are RTF syntax and must be escaped. The three bytes are the euro sign
  // in UTF-8, which lies outside ASCII.
  cursor.insertText(QString::fromUtf8("{braces} \\ back \xE2\x82\xAC\ttab "), plain);
  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  cursor.insertBlock(right);
  // The leading slashes matter: the trimming test checks that no line of the RTF begins with them.
  cursor.insertText(QStringLiteral("// right"), plain);
  // A default block format ends the right alignment, which insertBlock() without an argument would
  // carry on.
  cursor.insertBlock(QTextBlockFormat());
  cursor.createList(QTextListFormat::ListDisc);
  cursor.insertText(QStringLiteral("first"), plain);
  // Inherits the block format, list included, so "second" becomes another item of the same list.
  cursor.insertBlock();
  cursor.insertText(QStringLiteral("second"), plain);
}

// One stretch of equally formatted text. A size of 0 or an invalid colour means that the format
// sets none.
struct TextRun {
  QString text;
  bool bold, italic, underline;
  double size;
  QColor color;
};

// Returns the runs of all blocks in order and appends one alignment and one bullet flag per block,
// so the vectors must come in empty.
std::vector<TextRun> runs(const QTextDocument& document, std::vector<int>* alignments, std::vector<bool>* bullets) {
  std::vector<TextRun> found;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    alignments->push_back(static_cast<int>(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
    bullets->push_back(block.textList() != nullptr);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      // An unset brush reports black as its colour, so the style is tested to keep "no colour"
      // apart from black.
      const QTextCharFormat f = it.fragment().charFormat();
      found.push_back({it.fragment().text(), f.font().bold(), f.fontItalic(), f.fontUnderline(), f.fontPointSize(),
                       f.foreground().style() == Qt::NoBrush ? QColor() : f.foreground().color()});
    }
  }
  return found;
}

TEST(RtfCodec, FormattingParagraphsAndBulletsRoundTrip) {
  QTextDocument original;
  fill(original);
  const QString rtf = kr::DocumentToRtf(original);
  QTextDocument back;
  kr::RtfToDocument(rtf, back);
  EXPECT_EQ(back.toPlainText(), original.toPlainText());
  std::vector<int> alignOriginal, alignBack;
  std::vector<bool> bulletsOriginal, bulletsBack;
  const std::vector<TextRun> expected = runs(original, &alignOriginal, &bulletsOriginal);
  const std::vector<TextRun> got = runs(back, &alignBack, &bulletsBack);
  EXPECT_EQ(alignBack, alignOriginal);
  // Spelled out and not compared with bulletsOriginal, so it also pins down the five paragraphs
  // that fill() makes.
  EXPECT_EQ(bulletsBack, (std::vector<bool>{false, false, false, true, true}));
  // Stops on a mismatch, as the loop indexes both lists. fill() gives eight runs: four in the
  // first paragraph and one in each of the other four.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(expected[i].text.toStdString());
    EXPECT_EQ(got[i].text, expected[i].text);
    EXPECT_EQ(got[i].bold, expected[i].bold);
    EXPECT_EQ(got[i].italic, expected[i].italic);
    EXPECT_EQ(got[i].underline, expected[i].underline);
    // Compared only where the original sets a size, so the reader is free to give the other runs
    // one.
    if (expected[i].size > 0) {
      EXPECT_EQ(got[i].size, expected[i].size);
    }
    if (expected[i].color.isValid()) {
      EXPECT_EQ(got[i].color, expected[i].color);
    }
  }
}

TEST(RtfCodec, LinesSurviveTrimmingAndJoiningWithBlanks) {
  QTextDocument original;
  fill(original);
  const QStringList lines = kr::DocumentToRtf(original).split(QStringLiteral("\r\n"));
  QStringList trimmed;
  for (const QString& line : lines) {
    EXPECT_FALSE(line.startsWith(QStringLiteral("//"))) << line.toStdString();
    // Blanks at either end of a line are lost here, so a line broken beside a blank of the text
    // would come back with that blank missing.
    trimmed << line.trimmed();
  }
  // As a data file's reader hands the lines back: joined by blanks, with one
  // after the last.
  QTextDocument back;
  kr::RtfToDocument(trimmed.join(QLatin1Char(' ')) + QLatin1Char(' '), back);
  EXPECT_EQ(back.toPlainText(), original.toPlainText());
}

TEST(RtfCodec, ReadsForeignRtfAsFarAsItIsText) {
  struct Case {
    const char* rtf;
    const char* text;
  };
  const Case cases[] = {
      {"just text", "just text"},
      {"{\\rtf1{\\info{\\title hidden}}Hello\\par World}", "Hello\nWorld"},
      {"{\\rtf1\\uc1 caf\\u233?\\'e9}", "caf\xC3\xA9\xC3\xA9"},
      {"{\\rtf1 a{\\*\\unknown skipped}b\\line c}", "ab\nc"},
      {"{\\rtf1 unclosed {\\b group", "unclosed group"},
      {"", ""},
  };
  for (const Case& c : cases) {
    QTextDocument document;
    kr::RtfToDocument(QString::fromUtf8(c.rtf), document);
    EXPECT_EQ(document.toPlainText(), QString::fromUtf8(c.text)) << c.rtf;
  }
}

} // namespace
