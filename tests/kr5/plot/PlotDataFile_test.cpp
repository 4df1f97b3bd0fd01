/*
 * Plot contents are written to a keyed text format and parsed back, which pins both the writer's
 * exact text and what the reader tolerates. A file is a run of comment-like key lines, each
 * followed by its value lines. WritePlotDataFile turns a PlotFileContent into that text;
 * ReadPlotDataFile returns the content with a Complete flag and appends messages to the caller's
 * list. Optional fields such as the name or a span stay unset when their key is absent, so a
 * missing value can be told from a default.
 */
#include "kr5/plot/PlotDataFile.h"

#include <gtest/gtest.h>

namespace {

// For texts expected to parse to the end. A stopped read is reported here with its text, but the
// content is still returned, so the caller's own checks run as well.
PlotFileContent read(const char* text, QStringList& errors) {
  const PlotFileRead result = ReadPlotDataFile(QByteArray(text), errors);
  EXPECT_TRUE(result.Complete) << text;
  return result.Content;
}

TEST(PlotDataFile, WritesTwoDecimalSpansTextLinesAndNoViewWithoutChannels) {
  PlotFileContent content;
  content.Name = QStringLiteral("Test");
  content.DefaultYAxisSpan = 5000.0;
  content.Annotations.push_back({8, QStringLiteral("one\rtwo\rthree"), 50.0, 12.5});
  const std::string text = WritePlotDataFile(content);
  // With a start position of 0, rfind can match only at the very beginning, which makes this a
  // prefix check.
  EXPECT_EQ(text.rfind("//\r\n// Kestrion Plot data file, please do not hand-edit.\r\n//\r\n", 0), 0u);
  // A whole span is padded to two decimals, while annotation positions take their shortest form:
  // 50 and 12.5.
  EXPECT_NE(text.find("// Plot Default Y Axis Span\r\n5000.00\r\n"), std::string::npos);
  EXPECT_NE(text.find("// Annotation Style\r\n8\r\n// Annotation Text\r\none\r\ntwo\r\nthree\r\n"
                      "// Annotation X Position\r\n50\r\n// Annotation Y Position\r\n12.5\r\n// Annotation End\r\n"),
            std::string::npos);
  // The channel key is written even with no files to list, so the next key follows at once; the
  // unset X span and the empty comment leave no key at all.
  EXPECT_NE(text.find("// Plot Channel File Names\r\n// Annotation Style"), std::string::npos);
  EXPECT_EQ(text.find("// Plot X Axis Span"), std::string::npos);
  EXPECT_EQ(text.find("// Plot Comment"), std::string::npos);
}

TEST(PlotDataFile, EverySpanAndPositionReadsBackExactly) {
  PlotFileContent content;
  content.XAxisSpan = 0.001;
  content.YAxisSpan = 4096.0;
  // One third has no exact decimal form. Cut to 0.33 it would fail the exact comparison below, so
  // the two decimals are a minimum and not a limit.
  content.DefaultXAxisSpan = 1.0 / 3.0;
  content.ChannelFiles = {QStringLiteral("a.Time_Domain_Data"), QStringLiteral("b.Time_Domain_Data")};
  content.Annotations.push_back({0, QStringLiteral("one\rtwo"), 0.1 + 0.2, 75.0});
  content.Comment = {QStringLiteral("{\\rtf1 note}")};
  QStringList errors;
  const PlotFileContent back = read(WritePlotDataFile(content).c_str(), errors);
  EXPECT_EQ(back.XAxisSpan, 0.001);
  EXPECT_EQ(back.YAxisSpan, 4096.0);
  EXPECT_EQ(back.DefaultXAxisSpan, 1.0 / 3.0);
  EXPECT_EQ(back.ChannelFiles, content.ChannelFiles);
  ASSERT_EQ(back.Annotations.size(), 1u);
  EXPECT_EQ(back.Annotations[0].Text, QStringLiteral("one\rtwo"));
  EXPECT_EQ(back.Annotations[0].X, 0.1 + 0.2);
  EXPECT_EQ(back.Comment, content.Comment);
  EXPECT_TRUE(errors.isEmpty());
}

TEST(PlotDataFile, ReaderFollowsItsKeys) {
  QStringList errors;
  EXPECT_EQ(read("// Plot Type\r\n7\r\n", errors).PlotType, 7);
  // Bare line feeds end a line as well as CRLF does.
  EXPECT_EQ(read("// Plot Type\n0\n", errors).PlotType, 0);
  // Text ahead of the first key is skipped without an error; the shared list is checked once, at
  // the end.
  EXPECT_FALSE(read("stray\r\n// Plot Name\r\n  Named  \r\n", errors).Name->isEmpty());
  // A key with no value line leaves the field unset rather than set to an empty name.
  EXPECT_FALSE(read("// Plot Name\r\n", errors).Name.has_value());

  // The same -1 reads as false for the frequency units and as true for the grid: the two flags are
  // stored in opposite senses.
  const PlotFileContent flags =
      read("// Plot FFT X Axis Units Frequency\r\n-1\r\n// Plot Major Grid X Displayed\r\n-1\r\n", errors);
  EXPECT_EQ(flags.XAxisFrequency, false);
  EXPECT_EQ(flags.MajorGridX, true);

  // The image path key is dropped, yet its value line joins the comment.
  EXPECT_EQ(read("// Plot Comment\r\nx\r\n// Plot Image Path\r\ny\r\n", errors).Comment,
            QStringList({QStringLiteral("x"), QStringLiteral("y")}));

  // A repeated text key adds a line to the open annotation until the end key closes it. The second
  // annotation has no end key and is still kept, and a missing Y position falls back to 50.
  const PlotFileContent merged = read("// Annotation Text\r\na\r\n// Annotation X Position\r\n10\r\n"
                                      "// Annotation Text\r\nb\r\n// Annotation End\r\n// Annotation Style\r\n8\r\n",
                                      errors);
  ASSERT_EQ(merged.Annotations.size(), 2u);
  EXPECT_EQ(merged.Annotations[0].Text, QStringLiteral("a\rb"));
  EXPECT_EQ(merged.Annotations[0].X, 10.0);
  EXPECT_EQ(merged.Annotations[0].Y, 50.0);
  EXPECT_EQ(merged.Annotations[1].Style, 8);
  EXPECT_TRUE(errors.isEmpty());
}

TEST(PlotDataFile, AValueThatIsNoNumberStopsTheReading) {
  // Each text puts a good key on either side of the bad value: the name before it is kept, the
  // data type after it is never read. A span must be finite, so inf is refused like a word.
  for (const char* text : {"// Plot Name\r\nKept\r\n// Plot Type\r\nabc\r\n// Plot Data Type\r\n1\r\n",
                           "// Plot Name\r\nKept\r\n// Plot X Axis Span\r\ninf\r\n// Plot Data Type\r\n1\r\n"}) {
    QStringList errors;
    const PlotFileRead result = ReadPlotDataFile(QByteArray(text), errors);
    EXPECT_FALSE(result.Complete) << text;
    EXPECT_EQ(result.Content.Name, QStringLiteral("Kept"));
    EXPECT_FALSE(result.Content.DataType.has_value());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("\n\nBuffer: "))) << errors[0].toStdString();
  }
}

// Annotation text is the user's: a line that looked like a key once stopped
// the plot file or dropped the rest of the text.
TEST(PlotDataFile, EveryAnnotationTextRoundTrips) {
  // Besides key-like lines, these cover blanks at both ends of a line, empty first and last lines,
  // backslashes and no text at all.
  const QString texts[] = {
      "// Plot X Axis Span\r1.5",
      "//\r// Annotation End\rafter",
      "\rafter an empty first line",
      "  indented\rtrailing  \r\r",
      "\\wrapped\\\r\\",
      "",
  };
  for (const QString& text : texts) {
    PlotFileContent content;
    content.ChannelFiles = {"a.Time_Domain_Data"};
    content.Annotations.push_back({0, text, 25.0, 75.0});
    content.Comment = {"{\\rtf1 note\\par}"};
    QStringList errors;
    const PlotFileRead back = ReadPlotDataFile(QByteArray::fromStdString(WritePlotDataFile(content)), errors);
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(back.Complete) << errors.join('|').toStdString();
    ASSERT_EQ(back.Content.Annotations.size(), 1u);
    EXPECT_EQ(back.Content.Annotations[0].Text, text);
    EXPECT_EQ(back.Content.Annotations[0].Y, 75.0);
    // The first text holds an X span key; an unset span shows that it stayed annotation text.
    EXPECT_FALSE(back.Content.XAxisSpan);
    EXPECT_EQ(back.Content.ChannelFiles, content.ChannelFiles);
    EXPECT_EQ(back.Content.Comment, content.Comment);
  }
}

} // namespace
