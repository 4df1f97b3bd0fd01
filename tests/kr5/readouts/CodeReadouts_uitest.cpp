/*
 * Checks the texts that the histogram, INL/DNL and time-domain readout forms put in their labels.
 * The forms are built alone, without a plot window, and take a result record through
 * UpdateDisplay. The expected strings include the leading spaces, so a change of field width or
 * number format fails here as well as a wrong value. The last test shows the form and measures its
 * labels instead of reading them.
 */
#include "kr5/analysis/TINLDNLStatistics.h"
#include "kr5/channelmodel/TGeneralStats.h"
#include "kr5/channelmodel/THistogramResults.h"
#include "kr5/readouts/TFormHistogramReadouts.h"
#include "kr5/readouts/TFormINLDNLReadouts.h"
#include "kr5/readouts/TFormTimeDomainReadouts.h"

#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The range from 10 to 4010 keeps the share of missing codes easy to check: 3 codes out of about
// 4,000 give 0.075%.
THistogramResults histogram(std::vector<int> missing) {
  THistogramResults r;
  r.LowestCode = 10;
  r.HighestCode = 4010;
  r.MeanCode = 2010.0;
  r.Offset = -12.25;
  r.MissingCodeList = std::move(missing);
  return r;
}

} // namespace

TEST(HistogramReadouts, MissingCodesListLowestAndHighestFirst) {
  TFormHistogramReadouts form;
  form.UpdateDisplay(histogram({17, 250, 4000}), 65536);
  // Texts are padded to nine characters. Three missing codes fill three rows, and the fourth row
  // falls back to N/A.
  const QStringList low = {"       17", "      250", "    4,000", "      N/A"};
  const QStringList high = {"    4,000", "      250", "       17", "      N/A"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(form.LowestMissingCodes[static_cast<std::size_t>(i)]->text(), low[i]);
    EXPECT_EQ(form.HighestMissingCodes[static_cast<std::size_t>(i)]->text(), high[i]);
  }
  EXPECT_EQ(form.LowestMissingCodes.back()->text(), QStringLiteral("      N/A"));
  EXPECT_EQ(form.LabelMissingCodes->text(), QStringLiteral("       3 (0.075%)"));
  EXPECT_EQ(form.LabelLowestCode->text(), QStringLiteral("      10"));
  EXPECT_EQ(form.LabelHighestCode->text(), QStringLiteral("   4,010"));
  EXPECT_EQ(form.LabelDataPoints->text(), QStringLiteral("  65,536"));
  EXPECT_EQ(form.LabelOffset->text(), QStringLiteral("     -12.250"));
  EXPECT_EQ(form.LabelMeanCode->text(), QStringLiteral("   2,010.0"));

  // The form is reset while it holds values, so N/A here means that the old figures were cleared.
  form.ResetDisplay();
  EXPECT_EQ(form.LabelOffset->text(), QStringLiteral("      N/A"));
  EXPECT_EQ(form.LowestMissingCodes.front()->text(), QStringLiteral("      N/A"));
}

TEST(HistogramReadouts, MoreThanAThousandMissingCodesReplaceTheSwitchByTheWarning) {
  struct Case {
    int missing;
    bool warned;
  };
  // The two counts sit on either side of the limit: 1000 missing codes still leave the switch,
  // 1001 bring the warning.
  for (const Case c : {Case{1000, false}, Case{1001, true}}) {
    SCOPED_TRACE(c.missing);
    TFormHistogramReadouts form;
    std::vector<int> codes(static_cast<std::size_t>(c.missing));
    for (int i = 0; i < c.missing; ++i)
      codes[static_cast<std::size_t>(i)] = 20 + 2 * i;
    form.UpdateDisplay(histogram(codes), 100);
    // The form is not shown in this test, so isVisible() would be false for both widgets.
    // isVisibleTo() tells whether they would appear with the form.
    EXPECT_EQ(form.LabelTooManyMissingCodes->isVisibleTo(&form), c.warned);
    EXPECT_EQ(form.HTMLCheckBoxDisplayMissingCodes->isVisibleTo(&form), !c.warned);
    EXPECT_EQ(form.LabelTooManyMissingCodes->text(), QStringLiteral("Too many missing codes to display"));
    // Codes run 20, 22, 24 and so on, so 68 is 20 + 2 * 24, the 25th missing code. The last row is
    // filled whether or not the warning shows.
    EXPECT_EQ(form.LowestMissingCodes.back()->text(), QStringLiteral("       68"));
  }
}

TEST(INLDNLReadouts, CaptionsFollowThePlotTypeAndValuesCarryTheirUnits) {
  TFormINLDNLReadouts form;
  EXPECT_EQ(form.LabelMissingCodes->text(), QStringLiteral("N/A"));
  TINLDNLStatistics s;
  s.LowerPeakCode = 0;
  s.UpperPeakCode = 4095;
  s.MinValue = -0.5;
  s.MaxValue = 1.25;
  s.CodeRangedBFS = -0.1;
  s.SampleCount = 1048576;
  // The second argument is the plot type: 5 gives the DNL captions, and 4 below gives the INL ones
  // for the same record.
  form.UpdateDisplay(s, 5);
  EXPECT_EQ(form.LabelMinValueLabel->text(), QStringLiteral("Min DNL:"));
  EXPECT_EQ(form.LabelMaxValueLabel->text(), QStringLiteral("Max DNL:"));
  EXPECT_EQ(form.LabelMissingCodes->text(), QStringLiteral("        0 (0.000%)"));
  EXPECT_EQ(form.LabelMinValue->text(), QStringLiteral("   -0.500 LSBs"));
  EXPECT_EQ(form.LabelVin->text(), QStringLiteral("   -0.100 dBFS"));
  EXPECT_EQ(form.LabelNumPoints->text(), QStringLiteral("1,048,576"));
  EXPECT_EQ(form.LabelHighestCode->text(), QStringLiteral("    4,095"));
  form.UpdateDisplay(s, 4);
  EXPECT_EQ(form.LabelMinValueLabel->text(), QStringLiteral("Min INL:"));
  EXPECT_EQ(form.LabelMaxValueLabel->text(), QStringLiteral("Max INL:"));
  // A record without a code range shows no share rather than dividing by zero.
  s.LowerPeakCode = 5;
  s.UpperPeakCode = 3;
  // With a count of 2, the 0.000% must come from the reversed range and not from a count of zero.
  s.MissingCodeCount = 2;
  form.UpdateDisplay(s, 4);
  EXPECT_EQ(form.LabelMissingCodes->text(), QStringLiteral("        2 (0.000%)"));
}

TEST(TimeDomainReadouts, ShowTheBlockCodesPadded) {
  TFormTimeDomainReadouts form;
  EXPECT_EQ(form.LabelMeanCode->text(), QStringLiteral("N/A"));
  // The values are the lowest code, the highest code and the mean, in that order.
  form.UpdateDisplay({1.0, 4094.0, 2047.5}, 8192);
  EXPECT_EQ(form.LabelMeanCode->text(), QStringLiteral("  2,047.5"));
  EXPECT_EQ(form.LabelLowestCode->text(), QStringLiteral("      1"));
  EXPECT_EQ(form.LabelHighestCode->text(), QStringLiteral("  4,094"));
  EXPECT_EQ(form.LabelDataPoints->text(), QStringLiteral("  8,192"));
}

TEST(HistogramReadouts, EveryTextFitsInTheFixedBevel) {
  TFormHistogramReadouts form;
  form.show();
  // 1 << 20 samples read as 1,048,576, a longer text than the other tests give this label.
  form.UpdateDisplay(histogram({17, 250, 4000}), 1 << 20);
  for (const QLabel* label : form.findChildren<QLabel*>()) {
    // Hidden labels, such as the warning about too many codes, are left out.
    if (label->isVisible()) {
      EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
    }
  }
}
