/*
 * Turns a channel's settings, annotations, areas and samples into text, and such text back into
 * them. The text is a run of key lines beginning with "//", each followed by its value lines.
 * Reading passes one line at a time to a single Reader, where the last key line decides which
 * field the value lines after it fill, so the lines must arrive in file order. Loading fetches the
 * bytes, checks the first key line and only then parses, so a refusal comes before the content is
 * replaced.
 */
#include "kr5/channelmodel/ChannelDataFile.h"

#include "kr5/core/DataFileNumbers.h"
#include "kr5/core/DataFileTextLines.h"
#include "kr5/core/TDataFileKeys.h"
#include "kr5/core/UserFile.h"

#include <QRegularExpression>

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

void line(std::string& text, const std::string& value) {
  text += value;
  text += "\r\n";
}

// A key of TDataFileKeys without its line feed.
std::string key(const char* withLineFeed) {
  // The feed goes because line() adds its own CR LF and because the reader compares keys with
  // trimmed lines, which no longer have one.
  std::string text(withLineFeed);
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  return text;
}

void keyLine(std::string& text, const char* withLineFeed) { line(text, key(withLineFeed)); }

// Each area becomes two key and value pairs, first line before second, the order in which the
// reader opens and closes an area.
void writeAreas(std::string& text, const std::vector<ChannelFileArea>& areas, const char* key1, const char* key2) {
  for (const ChannelFileArea& area : areas) {
    keyLine(text, key1);
    line(text, kr::exactNumber(area.Line1));
    keyLine(text, key2);
    // An area without a second line is written with its first line twice, so it reads back closed,
    // with both lines equal.
    line(text, kr::exactNumber(area.Line2.value_or(area.Line1)));
  }
}

// The slider position a brightness stands for: whole, and within an int
// whatever value a file gave.
int brightnessValue(double brightness) {
  // NaN and both infinities give 0; they are sorted out first because NaN would pass through the
  // clamp into the cast.
  if (!std::isfinite(brightness))
    return 0;
  // Converting a double beyond int's range is undefined, hence the clamp before the cast. The
  // fraction is cut toward zero: -2.7 gives -2, and 1e12 gives INT_MAX.
  return static_cast<int>(
      std::clamp(std::trunc(brightness), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// What the value lines after a key line mean; None has them ignored.
enum class Field {
  None,
  Name,
  Color,
  Style,
  Brightness,
  Comment,
  Data,
  AnnotationStyle,
  AnnotationChannelName,
  AnnotationText,
  AnnotationX,
  AnnotationY,
  ExportName,
  SampleWidth,
  SamplingRate,
  Exclusion1,
  Exclusion2,
  Inclusion1,
  Inclusion2,
  AnnotationEnd
};

struct KeyField {
  const char* Key;
  Field Selects;
};

// Tried in this order; the first key the line begins with wins.
const std::array<KeyField, 19> kKeys{{
    {TDataFileKeys::ChannelNameKey, Field::Name},
    {TDataFileKeys::ChannelColorKey, Field::Color},
    {TDataFileKeys::ChannelStyleKey, Field::Style},
    {TDataFileKeys::ChannelBrightnessKey, Field::Brightness},
    {TDataFileKeys::ChannelCommentKey, Field::Comment},
    {TDataFileKeys::ChannelDataKey, Field::Data},
    {TDataFileKeys::AnnotationStyleKey, Field::AnnotationStyle},
    {TDataFileKeys::ChannelAnnotationChannelNameKey, Field::AnnotationChannelName},
    {TDataFileKeys::AnnotationTextKey, Field::AnnotationText},
    {TDataFileKeys::AnnotationXPositionKey, Field::AnnotationX},
    {TDataFileKeys::AnnotationYPositionKey, Field::AnnotationY},
    {TDataFileKeys::ChannelExportNameKey, Field::ExportName},
    {TDataFileKeys::ChannelSampleWidthKey, Field::SampleWidth},
    {TDataFileKeys::ChannelSamplingRateKey, Field::SamplingRate},
    {TDataFileKeys::ChannelExclusionAreaLine1PositionKey, Field::Exclusion1},
    {TDataFileKeys::ChannelExclusionAreaLine2PositionKey, Field::Exclusion2},
    {TDataFileKeys::ChannelInclusionAreaLine1PositionKey, Field::Inclusion1},
    {TDataFileKeys::ChannelInclusionAreaLine2PositionKey, Field::Inclusion2},
    {TDataFileKeys::AnnotationEndKey, Field::AnnotationEnd},
}};

// Matches by prefix, so text after the key on the same line does no harm. A key line that matches
// no entry gives None.
Field fieldOf(const QByteArray& keyLine) {
  for (const KeyField& entry : kKeys) {
    const std::string text = key(entry.Key);
    if (keyLine.startsWith(QByteArray::fromStdString(text)))
      return entry.Selects;
  }
  return Field::None;
}

// The number at the start of text, 0 when there is none.
double leadingNumber(const char* begin, const char* end) {
  double value = 0.0;
  // std::from_chars takes a minus sign but no plus sign, so a leading '+' is stepped over here.
  if (begin < end && *begin == '+')
    ++begin;
  // When no number can be read, or it is out of range, from_chars leaves value at 0.
  std::from_chars(begin, end, value);
  return value;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Holds the state carried from line to line: the current field, the open annotation and the open
// area. It fills content and errors through references, so both must outlive it.
class Reader {
public:
  Reader(ChannelFileContent& content, QStringList& errors) : content_(content), errors_(errors) {}

  void Line(QByteArray text) {
    // Lines are split at LF alone, so trimming also takes off the CR of a CR LF end. Blank lines
    // are then dropped under every key.
    text = text.trimmed();
    if (text.isEmpty())
      return;
    if (text.startsWith("//")) {
      // Any line starting with "//" counts as a key line, even within a comment or the data; an
      // unknown one ends the current field.
      field_ = fieldOf(text);
      if (field_ == Field::AnnotationEnd) {
        // Forgetting the annotation makes the next annotation field start a new one.
        annotation_ = nullptr;
        field_ = Field::None;
      }
      return;
    }
    // An exception costs only this line: the field stays selected, so the next line is read under
    // the same key.
    try {
      value(text);
    } catch (const std::exception& error) {
      errors_ << QString::asprintf("%s\n\nBuffer: %s", error.what(), text.constData());
    }
  }

private:
  // Whichever annotation field comes first creates the entry, so their order in the file is free.
  // Until the end key, further fields go to the same entry.
  ChannelFileAnnotation& annotation() {
    if (annotation_ == nullptr) {
      annotation_ = &content_.Annotations.emplace_back();
      annotationHasText_ = false;
    }
    return *annotation_;
  }

  // Appended in place: a long text read line by line stays linear.
  void annotationText(const QByteArray& line) {
    ChannelFileAnnotation& open = annotation();
    // The flag is used instead of testing Text for emptiness, so that a first line that decodes to
    // nothing still counts. Lines "a" and "b" give "a\rb".
    if (annotationHasText_)
      open.Text += QLatin1Char('\r');
    open.Text += kr::decodedText(kr::unescapedTextLine(line));
    annotationHasText_ = true;
  }

  void openArea(std::vector<ChannelFileArea>& areas, double line1) {
    // While an area is open, another first line is ignored, whichever list it is meant for.
    if (openArea_ != nullptr)
      return;
    areas.push_back({line1, std::nullopt});
    openArea_ = &areas;
  }

  void closeArea(double line2) {
    if (openArea_ == nullptr)
      return;
    // The open area is the last of its list, since nothing is added to either list while one is
    // open.
    openArea_->back().Line2 = line2;
    openArea_ = nullptr;
  }

  // Reads one "x, y" line. For "1.5, -.25", x is 1.5, the scan stops at the comma and then at the
  // digit 2, steps back over '.' and '-', and reads y as -0.25.
  void dataPoint(const QByteArray& text) {
    const char* begin = text.constData();
    const char* end = begin + text.size();
    const double x = leadingNumber(begin, end);
    const char* at = begin;
    // Blank, comma, semicolon and tab all end the x value; a line without one of them is rejected.
    while (at < end && std::strchr(" ,;\t", *at) == nullptr)
      ++at;
    if (at == end) {
      errors_ << QString::asprintf("FormPlotChannel::Load: Error reading data point %d (buffer: %s)", points_,
                                   text.constData());
      throw std::runtime_error("Error reading data point");
    }
    // Skips the separators, however many there are, and whatever else stands before the first
    // digit of y.
    while (at < end && !isDigit(*at))
      ++at;
    if (at == end) {
      errors_ << QString::asprintf("TFormPlotChannel::Load: Error reading data point: %s", text.constData());
      throw std::runtime_error("Error reading data point");
    }
    // The fraction point and sign just before the first digit belong to it.
    if (at > begin && at[-1] == '.')
      --at;
    if (at > begin && at[-1] == '-')
      --at;
    double y = 0.0;
    std::from_chars(at, end, y);
    if (y < 0.0)
      content_.NegativeValueSeen = true;
    // X and Y grow together and only after both checks, so a rejected line leaves them equally
    // long.
    content_.Data.X.push_back(x);
    content_.Data.Y.push_back(y);
    ++points_;
  }

  void value(const QByteArray& text) {
    switch (field_) {
    case Field::Name:
      content_.Name = kr::decodedText(text);
      break;
    case Field::Color:
      content_.Color = static_cast<TColor>(kr::integerValue(text));
      break;
    case Field::Style:
      content_.Style = kr::smallInteger(text);
      break;
    case Field::Brightness:
      content_.Brightness = kr::decimalValue(text);
      break;
    case Field::Comment:
      // Comment, data and annotation text gather all their lines; for a field such as the name, a
      // later line replaces the earlier one.
      content_.Comment << kr::decodedText(text);
      break;
    case Field::Data:
      dataPoint(text);
      break;
    case Field::AnnotationChannelName:
      annotation().ChannelName = kr::decodedText(text);
      break;
    case Field::AnnotationStyle:
      annotation().Style = kr::smallInteger(text);
      break;
    case Field::AnnotationText:
      annotationText(text);
      break;
    case Field::AnnotationX:
      annotation().X = kr::decimalValue(text);
      break;
    case Field::AnnotationY:
      annotation().Y = kr::decimalValue(text);
      break;
    case Field::ExportName:
      content_.ExportName = kr::decodedText(text);
      break;
    case Field::SampleWidth:
      // Narrower widths are raised to 8, so a file that says 4 gives 8.
      content_.SampleWidth = std::max(kr::smallInteger(text), 8);
      break;
    case Field::SamplingRate:
      content_.SamplingRate = kr::decimalValue(text);
      break;
    case Field::Exclusion1:
      openArea(content_.ExclusionAreas, kr::decimalValue(text));
      break;
    case Field::Inclusion1:
      openArea(content_.InclusionAreas, kr::decimalValue(text));
      break;
    case Field::Exclusion2:
    case Field::Inclusion2:
      // Both second-line keys close whichever area is open, and do nothing when none is.
      closeArea(kr::decimalValue(text));
      break;
    // Reached by lines before the first key, after an unknown key or after the end of an
    // annotation.
    case Field::None:
    case Field::AnnotationEnd:
      break;
    }
  }

  ChannelFileContent& content_;
  QStringList& errors_;
  Field field_ = Field::None;
  // Stays valid because the vector grows only while this is null.
  ChannelFileAnnotation* annotation_ = nullptr;
  bool annotationHasText_ = false;
  // The list that holds the open area, null when none is open.
  std::vector<ChannelFileArea>* openArea_ = nullptr;
  // Points stored so far, which is also the index an error names: after three good lines, a bad
  // one is reported as 3.
  int points_ = 0;
};

} // namespace

std::string WriteChannelDataFile(const ChannelFileContent& content) {
  std::string text;
  line(text, "//");
  keyLine(text, TDataFileKeys::ChannelFileHeader);
  line(text, "//");
  keyLine(text, TDataFileKeys::ChannelNameKey);
  line(text, kr::oneLine(content.Name.value_or(QString())));
  keyLine(text, TDataFileKeys::ChannelColorKey);
  line(text, std::to_string(content.Color.value_or(0)));
  keyLine(text, TDataFileKeys::ChannelStyleKey);
  line(text, std::to_string(content.Style.value_or(0)));
  keyLine(text, TDataFileKeys::ChannelBrightnessKey);
  line(text, std::to_string(brightnessValue(content.Brightness.value_or(0.0))));
  keyLine(text, TDataFileKeys::ChannelSampleWidthKey);
  line(text, std::to_string(content.SampleWidth.value_or(8)));
  keyLine(text, TDataFileKeys::ChannelSamplingRateKey);
  line(text, kr::fixedNumber(content.SamplingRate.value_or(0.0)));
  if (!content.ExportName.isEmpty()) {
    keyLine(text, TDataFileKeys::ChannelExportNameKey);
    line(text, kr::oneLine(content.ExportName));
  }
  for (const ChannelFileAnnotation& annotation : content.Annotations) {
    keyLine(text, TDataFileKeys::ChannelAnnotationChannelNameKey);
    line(text, kr::oneLine(annotation.ChannelName));
    keyLine(text, TDataFileKeys::AnnotationStyleKey);
    line(text, std::to_string(annotation.Style));
    keyLine(text, TDataFileKeys::AnnotationTextKey);
    // The two-character ends come first in the pattern, so that CR LF counts as one break and adds
    // no empty line.
    for (const QString& textLine : annotation.Text.split(QRegularExpression(QStringLiteral("\r\n|\n\r|\r|\n"))))
      line(text, kr::escapedTextLine(textLine.toStdString()));
    keyLine(text, TDataFileKeys::AnnotationXPositionKey);
    line(text, kr::exactNumber(annotation.X));
    keyLine(text, TDataFileKeys::AnnotationYPositionKey);
    line(text, kr::exactNumber(annotation.Y));
    // Without this line the reader would put the next annotation's fields into this one.
    keyLine(text, TDataFileKeys::AnnotationEndKey);
  }
  writeAreas(text, content.ExclusionAreas, TDataFileKeys::ChannelExclusionAreaLine1PositionKey,
             TDataFileKeys::ChannelExclusionAreaLine2PositionKey);
  writeAreas(text, content.InclusionAreas, TDataFileKeys::ChannelInclusionAreaLine1PositionKey,
             TDataFileKeys::ChannelInclusionAreaLine2PositionKey);
  // Joining the lines shows whether any holds text; a list of empty strings is left out like an
  // empty list.
  if (!content.Comment.join(QString()).isEmpty()) {
    keyLine(text, TDataFileKeys::ChannelCommentKey);
    for (const QString& comment : content.Comment)
      line(text, comment.toStdString());
    line(text, "");
  }
  keyLine(text, TDataFileKeys::ChannelDataKey);
  // Should the two lists differ in length, only complete pairs are written.
  const std::size_t n = std::min(content.Data.X.size(), content.Data.Y.size());
  for (std::size_t i = 0; i < n; ++i)
    line(text, kr::fixedNumber(content.Data.X[i]) + ", " + kr::fixedNumber(content.Data.Y[i]));
  return text;
}

ChannelFileContent ReadChannelDataFile(const QByteArray& bytes, QStringList& errors) {
  ChannelFileContent content;
  Reader reader(content, errors);
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    // A last line without a line feed runs to the end of the bytes; start then passes the size and
    // the loop ends.
    if (end < 0)
      end = bytes.size();
    reader.Line(bytes.mid(start, end - start));
    start = end + 1;
  }
  return content;
}

bool IsChannelDataFile(const QByteArray& bytes) {
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0)
      end = bytes.size();
    const QByteArray text = bytes.mid(start, end - start).trimmed();
    start = end + 1;
    // A bare "//", which the writer puts first, must be skipped: the second test below would take
    // it as the beginning of any key that starts so.
    if (text.size() <= 2 || !text.startsWith("//"))
      continue;
    for (const char* entry : TDataFileKeys::ChannelKeys) {
      const QByteArray channelKey = QByteArray::fromStdString(key(entry));
      // The second test accepts a key line that was cut short.
      if (text.startsWith(channelKey) || channelKey.startsWith(text))
        return true;
    }
    // The first key line longer than "//" decides alone; later ones are not looked at.
    return false;
  }
  return false;
}

bool LoadChannelDataFile(const QString& path, ChannelFileContent& content, QStringList& errors, QString& refusal) {
  QByteArray bytes;
  if (!kr::readUserFile(path, kMaxChannelFileBytes, bytes, refusal))
    return false;
  if (!IsChannelDataFile(bytes)) {
    refusal = QStringLiteral("%1 is not a channel data file.").arg(path);
    return false;
  }
  // Replaces the content as a whole, keeping no earlier field, while errors is added to and not
  // cleared.
  content = ReadChannelDataFile(bytes, errors);
  return true;
}
