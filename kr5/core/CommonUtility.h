#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Small text, number, bit and colour helpers shared by every unit of KR5.
// The 8-bit text helpers change their zero-terminated argument in place and
// touch nothing shared, so the import parser threads may call them too.

using TColor = std::uint32_t; // 0x00BBGGRR: red in the low byte

class TMyCodeSiteObject;

// Unit set-up: the data module initialises the unit once the logging layer
// exists and finalises it before the layer ends. Until then the helpers that
// log write nothing.
void InitializeCommonUtilityModule();
void FinalizeCommonUtilityModule();
// The unit's logger while the unit is initialised, else null.
TMyCodeSiteObject* CommonUtilityLogger();

// 8-bit text, changed in place.
int TrimWhiteSpace(char* text);
char* StripLineEnd(char* text);
void TabsToSpaces(char* text);

// Numbers inside text. The integer forms saturate at the int range instead of
// overflowing.
bool ExtractInteger(const char* text, int& value);
bool ExtractInteger(const QString& text, int& value);
// Throws Exception("Extract Number: no number found.") when the text
// holds no number.
double ExtractNumber(const char* text);
double ExtractNumber(const QString& text);
bool IsNumericList(const char* text);

// Line breaks: CR LF, LF CR, CR or LF each count as one break.
QString ConvertLineBreaks(const QString& text);   // every break becomes CR LF
QString NormalizeLineBreaks(const QString& text); // every break becomes CR

// Formats one value with a printf-like conversion "%[-][0][width][.prec]c"
// where c is f, e, g, d or n (n: fixed with thousands separators, precision
// 2 unless given). Decimal symbol and separators follow the default QLocale.
// Text around the conversion is kept.
QString FormatValue(const QString& format, double value);

QString FormatFloatTrimmed(double value, int decimals);
int GetNumberTextWidth(double value, bool thousands);
QString FormatPadded(const QString& format, int width, double value);
QString PadText(int width, const QString& text);
QString IntToBinaryString(std::uint32_t value);

int CeilLog2(std::uint64_t v);
int FloorLog2(std::uint64_t v);
double FloorPowerOf2(std::uint64_t v);
void Change32BitEndianess(std::uint32_t* words, int count);

TColor BlendColors(TColor c1, TColor c2, double fraction);
TColor AverageColors(TColor c1, TColor c2);
TColor InvertColor(TColor c);

QString ConcatenateStringList(const QStringList& lines, const QString& separator);
// raw, when given, receives each field's text as the line holds it, quotes
// kept.
QStringList SplitDelimited(const QString& text, QChar delimiter, QStringList* raw = nullptr);
