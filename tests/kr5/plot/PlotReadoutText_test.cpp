/*
 * Statistics and caption lists are laid out as fixed-width text with rows joined by carriage
 * returns, and the tests compare the columns character by character. The FFT readouts take four
 * channel pointers, where null means no data, and a flag for dBFS or dBc; the others take flat
 * lists of alternating captions and values. FFT numbers are formatted by the default locale, so a
 * test that prints them must keep an EnglishLocale alive while it builds the text.
 */
#include "kr5/plot/PlotReadoutText.h"

#include "kr5/analysis/TFFTStatistics.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Readout numbers follow the user's locale: these goldens use a comma
// between thousands.
struct EnglishLocale {
  // The default locale is shared by the whole process, so the destructor sets the C locale for the
  // tests that follow. The object needs a name: a temporary would be gone before the readout is
  // built.
  EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  ~EnglishLocale() { QLocale::setDefault(QLocale::c()); }
};

// Empty parts are kept, so blank rows count and a trailing separator would show up as an extra
// row.
QStringList lines(const QString& text) { return text.split(QLatin1Char('\r')); }

TEST(PlotReadoutText, FFTColumnsPadValuesAndMarkChannelsWithoutData) {
  const EnglishLocale locale;
  TFFTStatistics stats;
  stats.FundamentalAmplitude = -1.25;
  stats.FundamentalFrequency = 12345678.9;
  stats.SNR = 123456789012.5; // longer than a cell: kept whole
  const std::array<const TFFTStatistics*, 4> channels{&stats, &stats, nullptr, &stats};
  const QStringList text = lines(BasicFFTReadoutText(channels, true));
  ASSERT_EQ(text.size(), 10);
  EXPECT_EQ(text[0], " (dB units           Ch 1           Ch 2           Ch 3           Ch 4 ");
  EXPECT_EQ(text[1], "  dBFS)     -------------  -------------  -------------  -------------");
  const QString none = QStringLiteral("          ---");
  // A cell is 13 characters wide, right-aligned, with two blanks between cells. Amplitudes get
  // three decimals, while the frequency is rounded to a whole number: 12345678.9 becomes
  // 12,345,679.
  EXPECT_EQ(text[2], " Fund Ampl:        -1.250         -1.250  " + none + "         -1.250");
  EXPECT_EQ(text[3], " Fund Freq:    12,345,679     12,345,679  " + none + "     12,345,679");
  // At 19 characters the value overruns its cell and pushes the later columns right instead of
  // being cut.
  EXPECT_EQ(text[4], " SNR:       123,456,789,012.500  123,456,789,012.500  " + none + "  123,456,789,012.500");
  EXPECT_TRUE(text[9].startsWith(" ENOB:      "));
  EXPECT_FALSE(text[9].endsWith(QLatin1Char('\r')));
}

TEST(PlotReadoutText, DBcChangesOnlyTheUnitWord) {
  // The empty braces set all four pointers to null, so no number is printed and no locale is
  // needed.
  const std::array<const TFFTStatistics*, 4> none{};
  const QStringList fs = lines(BasicFFTReadoutText(none, true));
  const QStringList c = lines(BasicFFTReadoutText(none, false));
  EXPECT_EQ(c[1], "  dBc)      -------------  -------------  -------------  -------------");
  for (int i = 0; i < fs.size(); ++i)
    if (i != 1)
      EXPECT_EQ(fs[i], c[i]);
  const QStringList twoTone = lines(Basic2ToneFFTReadoutText(none, false));
  ASSERT_EQ(twoTone.size(), 12);
  EXPECT_EQ(twoTone[1], "  dBc)        -------------  -------------  -------------  -------------");
  EXPECT_EQ(twoTone[4], " Fund Ampl 2:           ---            ---            ---            ---");
}

TEST(PlotReadoutText, CodeReadoutsAlignCaptionsAndKeepLongValues) {
  // Captions are padded to 15 characters and values to 11; the 15-digit count is longer and stays
  // whole.
  EXPECT_EQ(TimeDomainReadoutText({"Minimum Code:", "12", "Maximum Code:", "4095", "Mean Code:", "2048.5",
                                   "Data Points:", "123456789012345"}),
            " Minimum Code:  12         \r Maximum Code:  4095       \r Mean Code:     2048.5     \r"
            " Data Points:   123456789012345");
  EXPECT_EQ(
      lines(INLDNLReadoutText({"Min INL:", "-0.5", "Max INL:", "0.5", "Vin:", "1", "Offset:", "2", "NumPoints:", "3"}))
          .value(4),
      " NumPoints:   3          ");
}

TEST(PlotReadoutText, HistogramAlwaysListsTwentyFiveRows) {
  const QStringList lowest{"1", "2", "3"};
  const QStringList highest{"4093", "4094", "4095"};
  const QStringList text = lines(HistogramReadoutText(
      {"Lowest Code:", "0", "Highest Code:", "4095", "Missing Codes:", "3", "Data Points:", "4096"}, lowest, highest));
  // Four value rows, a blank one, the heading with its blank row, then 25 code rows: the codes run
  // from row 7 to row 31, and the 22 rows past the three given codes are blank.
  ASSERT_EQ(text.size(), 4 + 1 + 2 + 25);
  EXPECT_EQ(text[0], " Lowest Code:   0");
  EXPECT_EQ(text[4], "");
  EXPECT_EQ(text[5], " Lowest / Highest Missing Codes  ");
  EXPECT_EQ(text[6], "");
  EXPECT_EQ(text[7], "    1               4093");
  EXPECT_EQ(text[31], "                    ");
}

} // namespace
