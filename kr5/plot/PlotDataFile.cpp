/*
 * Converts a PlotFileContent to and from text in which "//" lines carry keys and the lines after
 * them carry values. The writer emits the keys in a fixed order, filling most absent values with
 * defaults and leaving a few fields out. The reader remembers the last key it recognised and hands
 * each value line to that key's action in kKeys, so one key can take several lines. Annotations
 * have no start key: the first annotation value opens a record and the end key closes it. A new
 * field needs both a write call and a table row.
 */
#include "kr5/plot/PlotDataFile.h"

#include "kr5/core/DataFileNumbers.h"
#include "kr5/core/DataFileTextLines.h"
#include "kr5/core/TDataFileKeys.h"

#include <QRegularExpression>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

using K = TDataFileKeys;

// A key of TDataFileKeys without its line feed.
std::string key(const char* withLineFeed) {
  std::string text(withLineFeed);
  // Writer and reader both need the bare key: line() adds its own line end, and a trimmed input
  // line has no line feed to match.
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  return text;
}

// The reader splits at the line feed and trims the carriage return away.
void line(std::string& text, const std::string& value) {
  text += value;
  text += "\r\n";
}

// The value must hold no line break, or its second line would be read as a further value of the
// same key.
void field(std::string& text, const char* keyText, const std::string& value) {
  line(text, key(keyText));
  line(text, value);
}

void integerField(std::string& text, const char* keyText, long long value) {
  field(text, keyText, std::to_string(value));
}

// An unset flag is written as 0, so after a write and a read it comes back as false rather than
// unset.
void flagField(std::string& text, const char* keyText, std::optional<bool> value) {
  integerField(text, keyText, value.value_or(false) ? 1 : 0);
}

// A colour as written: the signed form of its 32 bits.
TColor color(const QByteArray& text) { return static_cast<TColor>(kr::smallInteger(text)); }

// What must survive from one value line to the next while a file is read: the content being filled
// and the annotation still open, if there is one.
struct ReaderState {
  PlotFileContent& Content;
  // Points into Content.Annotations, and growing that vector could leave it dangling. The vector
  // grows only while this is null, and the pointer is then set to the new last element.
  PlotFileAnnotation* Annotation = nullptr;
  // Tells a later text line from the first even when the first decodes to an empty string, which
  // Text alone could not show.
  bool AnnotationHasText = false;

  // The annotation fields may come in any order: whichever is first creates the record, and the
  // others fill it until the end key.
  PlotFileAnnotation& CurrentAnnotation() {
    if (Annotation == nullptr) {
      Content.Annotations.emplace_back();
      Annotation = &Content.Annotations.back();
      AnnotationHasText = false;
    }
    return *Annotation;
  }
};

using Apply = void (*)(ReaderState&, const QByteArray&);

// A plain function pointer is enough because the table's lambdas capture nothing; they reach the
// content through the ReaderState.
struct KeyAction {
  const char* Key;
  Apply Action;
};

// Each macro makes an action that assigns one member, so when such a key has several value lines
// the last one wins.
#define KR_SET(member, convert) [](ReaderState& s, const QByteArray& v) { s.Content.member = convert(v); }
// The appearance flags count any value but 0 as on, the FFT flags only
// values above 0.
#define KR_SHOWN(member) [](ReaderState& s, const QByteArray& v) { s.Content.member = kr::smallInteger(v) != 0; }
// A value of -1 is therefore on for a KR_SHOWN flag and off for a KR_ON flag.
#define KR_ON(member) [](ReaderState& s, const QByteArray& v) { s.Content.member = kr::smallInteger(v) > 0; }

// The size must match the number of rows: with fewer rows the remaining entries would hold null
// keys, which key() cannot take. The sampling rate has an action that does nothing, because
// without a row its value would go to the key before it.
const std::array<KeyAction, 46> kKeys{{
    {K::PlotNameKey, [](ReaderState& s, const QByteArray& v) { s.Content.Name = kr::decodedText(v); }},
    {K::PlotDataTypeKey, KR_SET(DataType, kr::smallInteger)},
    {K::PlotTypeKey, KR_SET(PlotType, kr::smallInteger)},
    {K::PlotMajorGridColorKey, KR_SET(MajorGridColor, color)},
    {K::PlotMinorGridColorKey, KR_SET(MinorGridColor, color)},
    {K::PlotMajorGridStyleKey, KR_SET(MajorGridStyle, kr::smallInteger)},
    {K::PlotMinorGridStyleKey, KR_SET(MinorGridStyle, kr::smallInteger)},
    {K::PlotMajorGridXDisplayedKey, KR_SHOWN(MajorGridX)},
    {K::PlotMajorGridYDisplayedKey, KR_SHOWN(MajorGridY)},
    {K::PlotMinorGridXDisplayedKey, KR_SHOWN(MinorGridX)},
    {K::PlotMinorGridYDisplayedKey, KR_SHOWN(MinorGridY)},
    {K::PlotMajorGridBrightnessKey, KR_SET(MajorGridBrightness, kr::smallInteger)},
    {K::PlotMinorGridBrightnessKey, KR_SET(MinorGridBrightness, kr::smallInteger)},
    {K::PlotAxisColorKey, KR_SET(AxisColor, color)},
    {K::PlotAxisXDisplayedKey, KR_SHOWN(AxisX)},
    {K::PlotAxisYDisplayedKey, KR_SHOWN(AxisY)},
    {K::PlotAxisBrightnessKey, KR_SET(AxisBrightness, kr::smallInteger)},
    {K::PlotBackgroundStartColorKey, KR_SET(BackgroundStartColor, color)},
    {K::PlotBackgroundStopColorKey, KR_SET(BackgroundStopColor, color)},
    {K::PlotBackgroundBrightnessKey, KR_SET(BackgroundBrightness, kr::smallInteger)},
    {K::PlotBackgroundGradientDisplayedKey, KR_SHOWN(GradientDisplayed)},
    {K::PlotBackgroundGradientStyleKey, KR_SET(GradientStyle, kr::smallInteger)},
    {K::PlotDefaultXAxisSpanKey, KR_SET(DefaultXAxisSpan, kr::decimalValue)},
    {K::PlotDefaultYAxisSpanKey, KR_SET(DefaultYAxisSpan, kr::decimalValue)},
    {K::PlotFFTWindowKey, KR_SET(FFTWindow, kr::smallInteger)},
    {K::PlotFFTDBBinsToOmitKey, KR_SET(DCBins, kr::smallInteger)},
    {K::PlotFFTFundamentalBinsToOmitKey, KR_SET(FundamentalBins, kr::smallInteger)},
    {K::PlotFFTHarmonicBinsToOmitKey, KR_SET(HarmonicBins, kr::smallInteger)},
    {K::PlotFFTNumberOfHarmonicsKey, KR_SET(HarmonicCount, kr::smallInteger)},
    {K::PlotFFTXAxisUnitsFrequencyKey, KR_ON(XAxisFrequency)},
    {K::PlotFFTdBUnitsdBFSKey, KR_ON(dBFS)},
    {K::PlotFFTYAxisUnitsdBFSKey, KR_ON(dBFS)},
    {K::PlotFFTIgnoreExclusionMasksKey, KR_ON(IgnoreExclusionMasks)},
    {K::PlotFFTDisplayACPRKey, KR_ON(DisplayACPR)},
    {K::PlotFFTDisplayHarmonicLabelsKey, KR_ON(DisplayHarmonicLabels)},
    {K::PlotFFTDisplayNoiseKey, KR_ON(DisplayNoise)},
    {K::PlotFFTSamplingRateKey, [](ReaderState&, const QByteArray&) {}},
    {K::PlotImageNameKey, [](ReaderState& s, const QByteArray& v) { s.Content.ImageName = kr::decodedText(v); }},
    {K::PlotCommentKey, [](ReaderState& s, const QByteArray& v) { s.Content.Comment.append(kr::decodedText(v)); }},
    {K::PlotChannelFileNamesKey,
     [](ReaderState& s, const QByteArray& v) { s.Content.ChannelFiles.append(kr::decodedText(v)); }},
    {K::PlotXAxisSpanKey, KR_SET(XAxisSpan, kr::decimalValue)},
    {K::PlotYAxisSpanKey, KR_SET(YAxisSpan, kr::decimalValue)},
    {K::AnnotationTextKey,
     [](ReaderState& s, const QByteArray& v) {
       PlotFileAnnotation& annotation = s.CurrentAnnotation();
       // The lines of one text arrive separately and are joined by a carriage return: "A" and then
       // "B" give "A\rB".
       if (s.AnnotationHasText)
         annotation.Text += QLatin1Char('\r');
       annotation.Text += NormalizeLineBreaks(kr::decodedText(kr::unescapedTextLine(v)));
       s.AnnotationHasText = true;
     }},
    {K::AnnotationStyleKey,
     [](ReaderState& s, const QByteArray& v) { s.CurrentAnnotation().Style = kr::smallInteger(v); }},
    {K::AnnotationXPositionKey,
     [](ReaderState& s, const QByteArray& v) { s.CurrentAnnotation().X = kr::decimalValue(v); }},
    {K::AnnotationYPositionKey,
     [](ReaderState& s, const QByteArray& v) { s.CurrentAnnotation().Y = kr::decimalValue(v); }},
}};

#undef KR_SET
#undef KR_SHOWN
#undef KR_ON

// The action of the key the line begins with; nullptr for a "//" line of no
// key. No key text begins another, so the order does not matter.
const KeyAction* keyOf(const QByteArray& text) {
  // Matches by prefix, so a line with more text after the key still counts as that key.
  for (const KeyAction& entry : kKeys)
    if (text.startsWith(QByteArray::fromStdString(key(entry.Key))))
      return &entry;
  return nullptr;
}

void writeAnnotations(std::string& text, const std::vector<PlotFileAnnotation>& annotations) {
  for (const PlotFileAnnotation& annotation : annotations) {
    integerField(text, K::AnnotationStyleKey, annotation.Style);
    line(text, key(K::AnnotationTextKey));
    // Each line of the text goes out as an escaped line of its own under the one key; the reader
    // unescapes the lines and joins them again.
    for (const QString& part : ConvertLineBreaks(annotation.Text).split(QStringLiteral("\r\n")))
      line(text, kr::escapedTextLine(part.toStdString()));
    field(text, K::AnnotationXPositionKey, kr::exactNumber(annotation.X));
    field(text, K::AnnotationYPositionKey, kr::exactNumber(annotation.Y));
    // Without the end key, the next annotation's values would be read into this one.
    line(text, key(K::AnnotationEndKey));
  }
}

} // namespace

std::string WritePlotDataFile(const PlotFileContent& c) {
  std::string text;
  line(text, "//");
  line(text, key(K::PlotFileHeader));
  line(text, "//");
  field(text, K::PlotNameKey, kr::oneLine(c.Name.value_or(QString())));
  integerField(text, K::PlotDataTypeKey, c.DataType.value_or(0));
  // Plot type and harmonic count fall back to 1, the other numbers with a default to 0. A value
  // absent before writing is thus present after reading.
  integerField(text, K::PlotTypeKey, c.PlotType.value_or(1));
  // The signed cast writes a colour with its top bit set as a negative number: 0xFF000000 becomes
  // -16777216. The reader's color() converts it back to a TColor.
  integerField(text, K::PlotMajorGridColorKey, static_cast<std::int32_t>(c.MajorGridColor.value_or(0)));
  integerField(text, K::PlotMinorGridColorKey, static_cast<std::int32_t>(c.MinorGridColor.value_or(0)));
  integerField(text, K::PlotMajorGridStyleKey, c.MajorGridStyle.value_or(0));
  integerField(text, K::PlotMinorGridStyleKey, c.MinorGridStyle.value_or(0));
  flagField(text, K::PlotMajorGridXDisplayedKey, c.MajorGridX);
  flagField(text, K::PlotMajorGridYDisplayedKey, c.MajorGridY);
  flagField(text, K::PlotMinorGridXDisplayedKey, c.MinorGridX);
  flagField(text, K::PlotMinorGridYDisplayedKey, c.MinorGridY);
  integerField(text, K::PlotMajorGridBrightnessKey, c.MajorGridBrightness.value_or(0));
  integerField(text, K::PlotMinorGridBrightnessKey, c.MinorGridBrightness.value_or(0));
  integerField(text, K::PlotAxisColorKey, static_cast<std::int32_t>(c.AxisColor.value_or(0)));
  flagField(text, K::PlotAxisXDisplayedKey, c.AxisX);
  flagField(text, K::PlotAxisYDisplayedKey, c.AxisY);
  integerField(text, K::PlotAxisBrightnessKey, c.AxisBrightness.value_or(0));
  integerField(text, K::PlotBackgroundStartColorKey, static_cast<std::int32_t>(c.BackgroundStartColor.value_or(0)));
  integerField(text, K::PlotBackgroundStopColorKey, static_cast<std::int32_t>(c.BackgroundStopColor.value_or(0)));
  integerField(text, K::PlotBackgroundBrightnessKey, c.BackgroundBrightness.value_or(0));
  flagField(text, K::PlotBackgroundGradientDisplayedKey, c.GradientDisplayed);
  integerField(text, K::PlotBackgroundGradientStyleKey, c.GradientStyle.value_or(0));
  field(text, K::PlotDefaultXAxisSpanKey, kr::fixedNumber(c.DefaultXAxisSpan.value_or(0.0)));
  field(text, K::PlotDefaultYAxisSpanKey, kr::fixedNumber(c.DefaultYAxisSpan.value_or(0.0)));
  integerField(text, K::PlotFFTWindowKey, c.FFTWindow.value_or(0));
  integerField(text, K::PlotFFTDBBinsToOmitKey, c.DCBins.value_or(0));
  integerField(text, K::PlotFFTFundamentalBinsToOmitKey, c.FundamentalBins.value_or(0));
  integerField(text, K::PlotFFTHarmonicBinsToOmitKey, c.HarmonicBins.value_or(0));
  integerField(text, K::PlotFFTNumberOfHarmonicsKey, c.HarmonicCount.value_or(1));
  flagField(text, K::PlotFFTXAxisUnitsFrequencyKey, c.XAxisFrequency);
  // The writer uses this key alone for dBFS, while the reader accepts a second key for the same
  // member.
  flagField(text, K::PlotFFTdBUnitsdBFSKey, c.dBFS);
  flagField(text, K::PlotFFTIgnoreExclusionMasksKey, c.IgnoreExclusionMasks);
  flagField(text, K::PlotFFTDisplayACPRKey, c.DisplayACPR);
  flagField(text, K::PlotFFTDisplayHarmonicLabelsKey, c.DisplayHarmonicLabels);
  flagField(text, K::PlotFFTDisplayNoiseKey, c.DisplayNoise);
  // The reader skips empty lines, so an empty name would read the same as a missing one; key and
  // value are left out together.
  if (!c.ImageName.isEmpty())
    field(text, K::PlotImageNameKey, kr::oneLine(c.ImageName));
  // Written once, even when there are no files; the reader appends each line below it to
  // ChannelFiles.
  line(text, key(K::PlotChannelFileNamesKey));
  for (const QString& name : c.ChannelFiles)
    line(text, kr::oneLine(name));
  // These two spans get no default, so an absent one stays absent through a write and a read.
  if (c.XAxisSpan)
    field(text, K::PlotXAxisSpanKey, kr::fixedNumber(*c.XAxisSpan));
  if (c.YAxisSpan)
    field(text, K::PlotYAxisSpanKey, kr::fixedNumber(*c.YAxisSpan));
  writeAnnotations(text, c.Annotations);
  if (!c.Comment.isEmpty()) {
    line(text, key(K::PlotCommentKey));
    for (const QString& part : c.Comment)
      line(text, kr::oneLine(part));
  }
  return text;
}

PlotFileRead ReadPlotDataFile(const QByteArray& bytes, QStringList& errors) {
  PlotFileRead read;
  ReaderState state{read.Content};
  const KeyAction* current = nullptr;
  for (const QByteArray& raw : bytes.split('\n')) {
    const QByteArray text = raw.trimmed();
    if (text.isEmpty())
      continue;
    if (text.startsWith("//")) {
      // The end key is not in kKeys and is handled here. It closes the annotation but leaves the
      // current key as it was.
      if (text.startsWith(QByteArray::fromStdString(key(K::AnnotationEndKey))))
        state.Annotation = nullptr;
      else if (const KeyAction* found = keyOf(text))
        current = found;
      // A "//" line of no known key changes nothing: values after it still go to the key before
      // it.
      continue;
    }
    // Values ahead of the first recognised key have no action to go to and are dropped.
    if (current == nullptr)
      continue;
    try {
      current->Action(state, text);
    } catch (const std::exception& error) {
      // The first value that throws ends the read. What was set before it stays in the result, and
      // Complete tells the caller that the rest was not read.
      errors.append(
          QStringLiteral("%1\n\nBuffer: %2").arg(QString::fromStdString(error.what()), kr::decodedText(text)));
      read.Complete = false;
      break;
    }
  }
  return read;
}
