/*
 * Reads RTF in two steps: Parse() walks the input once and collects paragraphs made of runs, then
 * Build() writes them into the document. A brace saves or restores the group state, while the font
 * and colour tables and the current paragraph are shared by all groups. Characters go through
 * text(), which puts them where the group's destination says. Runs keep only table numbers for
 * font and colour, and Build() looks them up once both tables are complete.
 */
#include "platform/ui/rtf/RtfCodec.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <map>
#include <vector>

namespace kr {

namespace {

struct CharState {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  int font = -1;
  int halfPoints = 0;
  int color = 0;
};

// Skip and Bullet both drop their text. Bullet is a skipped group that has met \pn, and there
// \pnlvlblt turns the current paragraph into a bulleted one.
enum class Destination { Text, Skip, FontTable, ColorTable, Bullet };

struct GroupState {
  CharState chars;
  Destination destination = Destination::Text;
  int unicodeSkip = 1;
};

struct Run {
  QString text;
  CharState chars;
};

struct Paragraph {
  Qt::Alignment align = Qt::AlignLeft;
  bool bullet = false;
  std::vector<Run> runs;
};

class Parser {
public:
  explicit Parser(const QString& rtf) : in_(rtf) {}

  void Parse() {
    while (pos_ < in_.size()) {
      const QChar c = in_[pos_++];
      if (c == QLatin1Char('{')) {
        stack_.push_back(state_);
        if (state_.destination == Destination::Bullet)
          state_.destination = Destination::Skip;
      } else if (c == QLatin1Char('}')) {
        // The document ends with the group it began with.
        if (stack_.size() == 1) {
          stack_.clear();
          break;
        }
        closeGroup();
      } else if (c == QLatin1Char('\\')) {
        control();
      } else if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
        text(c);
      }
    }
    // The last paragraph mark ends the text; what follows it, when anything
    // does, is one more paragraph.
    if (!current_.runs.empty() || paragraphs_.empty())
      paragraphs_.push_back(current_);
  }

  void Build(QTextDocument& document) const {
    document.clear();
    QTextCursor cursor(&document);
    QTextList* list = nullptr;
    // A cleared document still has one empty block, so the first paragraph only formats it and the
    // later ones insert a block.
    for (std::size_t i = 0; i < paragraphs_.size(); ++i) {
      const Paragraph& paragraph = paragraphs_[i];
      QTextBlockFormat block;
      block.setAlignment(paragraph.align);
      if (i == 0)
        cursor.setBlockFormat(block);
      else
        cursor.insertBlock(block, QTextCharFormat());
      // Neighbouring bulleted paragraphs share one list and a plain one ends it: bullet, bullet,
      // plain, bullet gives two lists.
      if (paragraph.bullet)
        list = list ? (list->add(cursor.block()), list) : cursor.createList(QTextListFormat::ListDisc);
      else
        list = nullptr;
      for (const Run& run : paragraph.runs)
        cursor.insertText(run.text, format(run.chars));
    }
  }

private:
  QTextCharFormat format(const CharState& chars) const {
    QTextCharFormat f;
    f.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(chars.italic);
    f.setFontUnderline(chars.underline);
    f.setFontStrikeOut(chars.strike);
    // RTF counts sizes in half-points: \fs21 gives 10.5 points.
    if (chars.halfPoints > 0)
      f.setFontPointSize(chars.halfPoints / 2.0);
    if (const auto font = fonts_.find(chars.font); font != fonts_.end() && !font->second.isEmpty())
      f.setFontFamilies({font->second});
    // A number outside the table leaves the text without a colour, as does an entry that was
    // empty. Entry 0 is never used.
    if (chars.color > 0 && chars.color < static_cast<int>(colors_.size()) && colors_[chars.color].isValid())
      f.setForeground(colors_[chars.color]);
    return f;
  }

  void closeGroup() {
    if (stack_.empty())
      return;
    state_ = stack_.back();
    stack_.pop_back();
  }

  void text(QChar c) {
    switch (state_.destination) {
    case Destination::Text:
      // Control characters are no text; a tab comes as \tab or itself.
      if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
        return;
      // A new run starts only when the formatting differs, so {\b a}{\b b} gives one bold run
      // "ab".
      if (current_.runs.empty() || !sameChars(current_.runs.back().chars, state_.chars))
        current_.runs.push_back({QString(), state_.chars});
      current_.runs.back().text += c;
      break;
    // In {\f0 Arial;} the word \f0 points fontName_ at entry 0, the letters are added to it and
    // the semicolon ends it; text before the next \f is dropped.
    case Destination::FontTable:
      if (c == QLatin1Char(';'))
        fontName_ = nullptr;
      else if (fontName_)
        *fontName_ += c;
      break;
    case Destination::ColorTable:
      // Each semicolon ends an entry, an empty one too. In \colortbl;\red255; entry 0 becomes an
      // invalid colour and entry 1 red, so \cf1 picks red.
      if (c == QLatin1Char(';')) {
        colors_.push_back(colorSet_ ? color_ : QColor());
        color_ = QColor(0, 0, 0);
        colorSet_ = false;
      }
      break;
    case Destination::Skip:
    case Destination::Bullet:
      break;
    }
  }

  // Must compare every field of CharState; a field left out would let text() join runs that differ
  // in it.
  static bool sameChars(const CharState& a, const CharState& b) {
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.strike == b.strike &&
           a.font == b.font && a.halfPoints == b.halfPoints && a.color == b.color;
  }

  // A control word's parameter, limited so that no input overflows it.
  bool number(int& value) {
    const qsizetype start = pos_;
    bool negative = false;
    if (pos_ < in_.size() && in_[pos_] == QLatin1Char('-')) {
      negative = true;
      ++pos_;
    }
    long long parsed = 0;
    bool digits = false;
    // isDigit() also accepts digits of other scripts, for which subtracting '0' gives no digit
    // value.
    while (pos_ < in_.size() && in_[pos_].isDigit() && in_[pos_].unicode() < 0x80) {
      parsed = std::min(parsed * 10 + (in_[pos_].unicode() - '0'), 1000000000LL);
      digits = true;
      ++pos_;
    }
    if (!digits) {
      pos_ = start;
      return false;
    }
    value = static_cast<int>(negative ? -parsed : parsed);
    return true;
  }

  // Starts just behind the backslash. In \b0 x the word is b, the value 0, and one blank is taken
  // as the end of the word; a second blank would be text.
  void control() {
    if (pos_ >= in_.size())
      return;
    const QChar c = in_[pos_];
    if (!(c.unicode() < 0x80 && c.isLetter())) {
      ++pos_;
      symbol(c);
      return;
    }
    QString word;
    while (pos_ < in_.size() && in_[pos_].unicode() < 0x80 && in_[pos_].isLetter() && word.size() < 32)
      word += in_[pos_++];
    int value = 0;
    const bool hasValue = number(value);
    if (pos_ < in_.size() && in_[pos_] == QLatin1Char(' '))
      ++pos_;
    apply(word, hasValue, value);
  }

  void symbol(QChar c) {
    if (c == QLatin1Char('\'')) {
      bool ok = false;
      // \'e9 gives code 0xE9, é. The two characters are passed over even when they are not
      // hexadecimal.
      const int code = in_.mid(pos_, 2).toInt(&ok, 16);
      pos_ = std::min(pos_ + 2, in_.size());
      if (ok)
        text(QChar(code));
    } else if (c == QLatin1Char('*')) {
      // Marks a group that may be skipped when unknown; apply() still picks out \pn in it.
      state_.destination = Destination::Skip;
    } else if (c == QLatin1Char('~')) {
      text(QChar(0xA0));
    } else if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
      text(c);
    } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      endParagraph();
    }
  }

  void skipAfterUnicode() {
    for (int i = 0; i < state_.unicodeSkip && pos_ < in_.size(); ++i) {
      if (in_[pos_] == QLatin1Char('\\') && pos_ + 1 < in_.size() && in_[pos_ + 1] == QLatin1Char('\''))
        pos_ = std::min(pos_ + 4, in_.size());
      else if (in_[pos_] == QLatin1Char('{') || in_[pos_] == QLatin1Char('}') || in_[pos_] == QLatin1Char('\\'))
        return;
      else
        ++pos_;
    }
  }

  // Alignment and bullet carry over to the next paragraph until \pard resets them; \pard itself
  // keeps the runs, since text may already stand before it.
  void endParagraph() {
    paragraphs_.push_back(current_);
    const Paragraph next{current_.align, current_.bullet, {}};
    current_ = next;
  }

  void apply(const QString& word, bool hasValue, int value) {
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasValue || value != 0;
    CharState& chars = state_.chars;
    // In a group that is not text only the bullet mark counts.
    if (state_.destination == Destination::Skip || state_.destination == Destination::Bullet) {
      if (word == QLatin1String("pn") && state_.destination == Destination::Skip)
        state_.destination = Destination::Bullet;
      else if (word == QLatin1String("pnlvlblt") && state_.destination == Destination::Bullet)
        current_.bullet = true;
      return;
    }
    // The table cases must come before the formatting ones: \f names an entry inside the font
    // table but selects a font in text, and inside the colour table other words go to colorPart().
    if (word == QLatin1String("fonttbl"))
      state_.destination = Destination::FontTable;
    else if (word == QLatin1String("colortbl"))
      state_.destination = Destination::ColorTable;
    else if (word == QLatin1String("pntext") || word == QLatin1String("stylesheet") || word == QLatin1String("info") ||
             word == QLatin1String("pict") || word == QLatin1String("header") || word == QLatin1String("footer"))
      state_.destination = Destination::Skip;
    else if (state_.destination == Destination::FontTable && word == QLatin1String("f"))
      fontName_ = &fonts_[value];
    else if (state_.destination == Destination::ColorTable)
      colorPart(word, value);
    else if (word == QLatin1String("par"))
      endParagraph();
    else if (word == QLatin1String("pard"))
      current_ = Paragraph{Qt::AlignLeft, false, std::move(current_.runs)};
    else if (word == QLatin1String("ql"))
      current_.align = Qt::AlignLeft;
    else if (word == QLatin1String("qr"))
      current_.align = Qt::AlignRight;
    else if (word == QLatin1String("qc"))
      current_.align = Qt::AlignHCenter;
    else if (word == QLatin1String("qj"))
      current_.align = Qt::AlignJustify;
    else if (word == QLatin1String("plain"))
      chars = CharState{};
    else if (word == QLatin1String("b"))
      chars.bold = on;
    else if (word == QLatin1String("i"))
      chars.italic = on;
    else if (word == QLatin1String("ul"))
      chars.underline = on;
    else if (word == QLatin1String("ulnone"))
      chars.underline = false;
    else if (word == QLatin1String("strike"))
      chars.strike = on;
    else if (word == QLatin1String("f") && hasValue)
      chars.font = value;
    else if (word == QLatin1String("fs") && hasValue)
      chars.halfPoints = std::clamp(value, 0, 3276);
    else if (word == QLatin1String("cf") && hasValue)
      chars.color = value;
    else if (word == QLatin1String("uc") && hasValue)
      state_.unicodeSkip = std::clamp(value, 0, 8);
    else if (word == QLatin1String("u") && hasValue) {
      text(QChar(static_cast<char16_t>(value < 0 ? value + 65536 : value)));
      skipAfterUnicode();
    } else if (word == QLatin1String("tab"))
      text(QLatin1Char('\t'));
    else if (word == QLatin1String("line"))
      text(QChar(0x2028));
  }

  void colorPart(const QString& word, int value) {
    const int level = std::clamp(value, 0, 255);
    // Marks the entry as given even when its parts are 0, so that black differs from an empty
    // entry.
    colorSet_ = true;
    if (word == QLatin1String("red"))
      color_.setRed(level);
    else if (word == QLatin1String("green"))
      color_.setGreen(level);
    else if (word == QLatin1String("blue"))
      color_.setBlue(level);
  }

  const QString& in_;
  qsizetype pos_ = 0;
  GroupState state_;
  std::vector<GroupState> stack_;
  Paragraph current_;
  std::vector<Paragraph> paragraphs_;
  std::map<int, QString> fonts_;
  // Points into fonts_, whose entries stay in place as others are added; null between a semicolon
  // and the next \f.
  QString* fontName_ = nullptr;
  std::vector<QColor> colors_;
  QColor color_{0, 0, 0};
  bool colorSet_ = false;
};

} // namespace

void RtfToDocument(const QString& rtf, QTextDocument& document) {
  Parser parser(rtf);
  parser.Parse();
  parser.Build(document);
}

} // namespace kr
