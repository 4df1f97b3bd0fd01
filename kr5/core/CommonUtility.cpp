/*
 * Parses, trims, formats and splits text, and does small sums on bits and packed colours. The
 * functions work on their arguments alone, apart from a few that log through one shared logger.
 * InitializeCommonUtilityModule fetches that logger and FinalizeCommonUtilityModule gives it back;
 * outside that span CommonUtilityLogger returns null, so callers have to expect null. Number
 * output follows the default QLocale, while ExtractNumber reads a point as the decimal sign under
 * any locale.
 */
#include "kr5/core/CommonUtility.h"

#include "kr5/core/Exception.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>

namespace {

TMyCodeSiteObject* unitLogger = nullptr;
// Gates unitLogger, which is handed out only while this is true.
bool unitInitialised = false;

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the decimal number (sign, digits, point, exponent) at p, or 0
// when no digit belongs to it.
std::size_t numberLength(const char* p) {
  const char* q = p;
  if (*q == '+' || *q == '-')
    ++q;
  bool digits = false;
  while (isDigit(*q)) {
    ++q;
    digits = true;
  }
  if (*q == '.') {
    ++q;
    while (isDigit(*q)) {
      ++q;
      digits = true;
    }
  }
  if (!digits)
    return 0;
  // An exponent counts only with a digit behind it: "1e+" has length 1, "1e+5" has length 4.
  if (*q == 'e' || *q == 'E') {
    const char* e = q + 1;
    if (*e == '+' || *e == '-')
      ++e;
    if (isDigit(*e)) {
      while (isDigit(*e))
        ++e;
      q = e;
    }
  }
  return static_cast<std::size_t>(q - p);
}

} // namespace

int TrimWhiteSpace(char* text) {
  const std::size_t len = std::strlen(text);
  std::size_t lead = 0;
  while (lead < len && isWhite(text[lead]))
    ++lead;
  // The two ranges can overlap, hence memmove; the extra byte carries the terminator. "  ab "
  // becomes "ab" and the result is 3, the characters removed at both ends together.
  std::memmove(text, text + lead, len - lead + 1);
  std::size_t rest = len - lead;
  std::size_t trail = 0;
  while (rest > 0 && isWhite(text[rest - 1])) {
    text[--rest] = '\0';
    ++trail;
  }
  return static_cast<int>(lead + trail);
}

char* StripLineEnd(char* text) {
  std::size_t len = std::strlen(text);
  // Takes off a whole run of CR and LF, not just one line end.
  while (len > 0 && (text[len - 1] == '\r' || text[len - 1] == '\n'))
    text[--len] = '\0';
  return text;
}

void TabsToSpaces(char* text) {
  for (; *text; ++text)
    if (*text == '\t')
      *text = ' ';
}

bool ExtractInteger(const char* text, int& value) {
  const char* p = std::strpbrk(text, "-0123456789");
  if (!p)
    return false;
  bool negative = *p == '-';
  if (negative)
    ++p;
  long long v = 0;
  for (; isDigit(*p); ++p) {
    v = v * 10 + (*p - '0');
    // The limit is one above INT_MAX so that -2147483648 can still be reached; the clamp below
    // brings a positive value back to 2147483647. Capping at each digit also keeps v * 10 far
    // inside long long.
    if (v > static_cast<long long>(INT_MAX) + 1)
      v = static_cast<long long>(INT_MAX) + 1; // saturate, keep scanning digits
  }
  if (negative)
    v = -v;
  value = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
  return true;
}

bool ExtractInteger(const QString& text, int& value) { return ExtractInteger(text.toLatin1().constData(), value); }

double ExtractNumber(const char* text) {
  for (const char* p = std::strpbrk(text, "-+0123456789."); p; p = std::strpbrk(p + 1, "-+0123456789.")) {
    const std::size_t n = numberLength(p);
    if (n == 0)
      continue; // a lone sign or point: the search goes on after it
    // std::from_chars accepts a minus sign but no plus, so a plus is stepped over: "a-b+.5" passes
    // the lone minus, then reads ".5" and gives 0.5.
    const char* first = *p == '+' ? p + 1 : p;
    double v = 0;
    std::from_chars(first, p + n, v);
    return v;
  }
  throw Exception("Extract Number: no number found.");
}

double ExtractNumber(const QString& text) { return ExtractNumber(text.toLatin1().constData()); }

// Tests characters only, not whether they form numbers: "--" and the empty text pass, while "1e5"
// fails because of its letter.
bool IsNumericList(const char* text) {
  for (; *text; ++text)
    if (!isDigit(*text) && !isWhite(*text) && !std::strchr(".+-,;", *text))
      return false;
  return true;
}

namespace {
// A break is written at its first character, and the flag set there swallows the partner that
// follows. A flag is set only when the very next character is that partner, so it cannot reach a
// later break: CR LF CR gives two breaks, CR CR also two.
QString rewriteLineBreaks(const QString& text, const QString& lineBreak) {
  QString result;
  result.reserve(text.size() + text.size() / 8);
  bool skipLf = false, skipCr = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
    if (c == u'\r') {
      if (skipCr) {
        skipCr = false;
        continue;
      }
      skipLf = next == u'\n';
      result += lineBreak;
    } else if (c == u'\n') {
      if (skipLf) {
        skipLf = false;
        continue;
      }
      skipCr = next == u'\r';
      result += lineBreak;
    } else {
      result += c;
    }
  }
  return result;
}
} // namespace

QString ConvertLineBreaks(const QString& text) { return rewriteLineBreaks(text, QStringLiteral("\r\n")); }

QString NormalizeLineBreaks(const QString& text) { return rewriteLineBreaks(text, QStringLiteral("\r")); }

QString FormatValue(const QString& format, double value) {
  // Only the first conversion is replaced, and a format without one comes back unchanged. "%8.2f
  // V" with 3.14159 gives "3.14" padded on the left to 8 characters, then " V".
  static const QRegularExpression conversion(QStringLiteral("%([-0]*)(\\d*)(?:\\.(\\d+))?([fegdn])"));
  const QRegularExpressionMatch m = conversion.match(format);
  if (!m.hasMatch())
    return format;
  const QString flags = m.captured(1);
  const int width = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
  // An absent precision also converts to 0, so this flag is needed to tell "%.0f" from "%f".
  const bool hasPrecision = m.capturedLength(3) > 0;
  const int precision = m.captured(3).toInt();
  const QChar kind = m.captured(4)[0];

  QLocale locale;
  QString text;
  if (kind == u'n') {
    text = locale.toString(value, 'f', hasPrecision ? precision : 2);
  } else {
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (kind == u'd')
      text = locale.toString(static_cast<qlonglong>(std::llround(value)));
    else
      text = locale.toString(value, kind.toLatin1(), hasPrecision ? precision : 6);
  }
  if (text.size() < width) {
    if (flags.contains(u'-'))
      text = text.leftJustified(width);
    else
      text = text.rightJustified(width);
  }
  return format.left(m.capturedStart()) + text + format.mid(m.capturedEnd());
}

QString FormatFloatTrimmed(double value, int decimals) {
  try {
    QString text = QLocale().toString(value, 'f', std::max(decimals, 0));
    const QString decimal = QLocale().decimalPoint();
    // Without a decimal sign the zeros belong to the number: "100" must stay as it is. With one,
    // "2.500" becomes "2.5", and "3.000" becomes "3." and then loses the sign as well.
    if (text.contains(decimal)) {
      while (text.endsWith(u'0'))
        text.chop(1);
      if (text.indexOf(decimal) == text.size() - decimal.size())
        text.chop(decimal.size());
    }
    return text;
  } catch (const std::exception& e) {
    if (TMyCodeSiteObject* logger = CommonUtilityLogger())
      logger->ErrorFmt("Exception: %s", e.what());
    return QString();
  }
}

int GetNumberTextWidth(double value, bool thousands) {
  QString text;
  if (thousands) {
    text = QLocale().toString(value, 'f', 0);
  } else {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    text = locale.toString(value, 'g', 15);
  }
  const qsizetype dot = text.indexOf(u'.');
  return static_cast<int>(dot < 0 ? text.size() : dot + 1);
}

QString FormatPadded(const QString& format, int width, double value) {
  return PadText(width, FormatValue(format, value));
}

QString PadText(int width, const QString& text) { return text.size() >= width ? text : text.rightJustified(width); }

// Always 32 digits: 5 gives 29 zeros and then 101.
QString IntToBinaryString(std::uint32_t value) { return QString::number(value, 2).rightJustified(32, u'0'); }

int CeilLog2(std::uint64_t v) {
  if (v == 0)
    return 1;
  int n = 0;
  // The smallest n with 2^n >= v: 5 gives 3, 8 gives 3. The bound on n prevents a shift by 64,
  // which is undefined; values above 2^63 end there with 64.
  while (n < 64 && (std::uint64_t{1} << n) < v)
    ++n;
  return n;
}

// Counts the halvings down to 1: 5 goes to 2, then 1, and gives 2. Zero gives 0 as well, so
// FloorPowerOf2 returns 1 for it.
int FloorLog2(std::uint64_t v) {
  int n = 0;
  while (v > 1) {
    v >>= 1;
    ++n;
  }
  return n;
}

double FloorPowerOf2(std::uint64_t v) { return std::ldexp(1.0, FloorLog2(v)); }

void Change32BitEndianess(std::uint32_t* words, int count) {
  const TMethodLog log(CommonUtilityLogger(), "Change32BitEndianess");
  // Swaps in place, so a second call restores the words: 0x11223344 becomes 0x44332211.
  for (int i = 0; i < count; ++i)
    words[i] = __builtin_bswap32(words[i]);
}

namespace {
int channel(TColor c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
TColor rgb(int r, int g, int b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}
} // namespace

// The fraction is the share of c1: 1 gives c1, 0 gives c2, and channels 200 and 100 at 0.25 give
// 125. The clamp keeps a fraction outside 0 to 1 from spilling into the neighbouring channel.
TColor BlendColors(TColor c1, TColor c2, double fraction) {
  auto blend = [&](int shift) {
    const double x = channel(c2, shift) + (channel(c1, shift) - channel(c2, shift)) * fraction;
    return static_cast<int>(std::trunc(std::clamp(x, 0.0, 255.0)));
  };
  return rgb(blend(0), blend(8), blend(16));
}

// Halves are dropped: 255 and 0 give 127. As in the other colour functions, the top byte of the
// result is 0.
TColor AverageColors(TColor c1, TColor c2) {
  auto avg = [&](int shift) { return (channel(c1, shift) + channel(c2, shift)) / 2; };
  return rgb(avg(0), avg(8), avg(16));
}

TColor InvertColor(TColor c) { return rgb(255 - channel(c, 0), 255 - channel(c, 8), 255 - channel(c, 16)); }

QString ConcatenateStringList(const QStringList& lines, const QString& separator) {
  const TMethodLog log(CommonUtilityLogger(), "ConcatenateStringList");
  QString result;
  // The separator follows the last line too: a and b with "," give "a,b,".
  for (const QString& line : lines)
    result += line + separator;
  return result;
}

// Quotes count only at the start of a field, where they let it hold the delimiter. The text
// a,"b,c", gives the fields a, b,c and an empty one. Fields and raw grow in step, so an index fits
// both; empty text gives no field at all.
QStringList SplitDelimited(const QString& text, QChar delimiter, QStringList* raw) {
  QStringList fields;
  if (raw)
    raw->clear();
  if (text.isEmpty())
    return fields;
  qsizetype i = 0;
  while (true) {
    const qsizetype start = i;
    QString field;
    if (i < text.size() && text[i] == u'"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == u'"') {
          // A doubled quote stands for one quote character and does not close the field. Without a
          // closing quote the field runs to the end of the text.
          if (i + 1 < text.size() && text[i + 1] == u'"') {
            field += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
      // Anything between the closing quote and the delimiter stays with the field.
      while (i < text.size() && text[i] != delimiter)
        field += text[i++];
    } else {
      while (i < text.size() && text[i] != delimiter)
        field += text[i++];
    }
    fields << field;
    if (raw)
      *raw << text.mid(start, i - start);
    if (i >= text.size())
      break;
    ++i; // the delimiter; one at the very end leaves an empty last field
    if (i == text.size()) {
      fields << QString();
      if (raw)
        *raw << QString();
      break;
    }
  }
  return fields;
}

void InitializeCommonUtilityModule() {
  if (!FormCodeSite)
    return;
  unitLogger = FormCodeSite->GetCodeSiteObject("Common Utility", "Common Utility Module", false, 0x39AA39);
  unitLogger->EnterMethod("InitializeCommonUtilityModule");
  unitInitialised = true;
  unitLogger->ExitMethod("InitializeCommonUtilityModule");
}

void FinalizeCommonUtilityModule() {
  if (!unitLogger)
    return;
  unitLogger->EnterMethod("FinalizeCommonUtilityModule");
  // Cleared before the logger is released, so CommonUtilityLogger no longer hands it out from here
  // on.
  unitInitialised = false;
  unitLogger->ExitMethod("FinalizeCommonUtilityModule");
  if (FormCodeSite)
    FormCodeSite->ReleaseCodeSiteObject(unitLogger);
  unitLogger = nullptr;
}

TMyCodeSiteObject* CommonUtilityLogger() { return unitInitialised ? unitLogger : nullptr; }
