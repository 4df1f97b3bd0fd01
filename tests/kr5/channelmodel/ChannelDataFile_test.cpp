/*
 * Exercises the channel data file format in both directions. Text in memory goes through
 * ReadChannelDataFile, which returns the fields and appends messages to a list the caller owns.
 * Content goes through WriteChannelDataFile and back, and the two ends are compared exactly. Real
 * files in a temporary folder go through LoadChannelDataFile, which can refuse a file and give the
 * reason. A bad line costs that line and its messages, while a refused file leaves the caller's
 * content as it was.
 */
#include "kr5/channelmodel/ChannelDataFile.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace {

// Lets a test leave out the error list. The reader takes its list by reference, so a local one
// stands in and is dropped on return.
ChannelFileContent read(const QByteArray& text, QStringList* errors = nullptr) {
  QStringList ignored;
  return ReadChannelDataFile(text, errors ? *errors : ignored);
}

TEST(ChannelDataFile, DataLinesTakeAnySeparatorAndSkipWhatTheyCannotRead) {
  struct Case {
    const char* line;
    bool read;
    double x;
    double y;
  };
  // A line gives a sample when its second number can be read. "3, 2 7" gives (3, 2) and drops the
  // 7, and "x, 4" still counts, with 0 for the unreadable x. "512" and "5,abc" have no readable
  // second number and give nothing.
  const Case cases[] = {
      {"0.00, 512.00", true, 0, 512},
      {"0;512", true, 0, 512},
      {"0 512", true, 0, 512},
      {"0\t512", true, 0, 512},
      {"  7 , 9  ", true, 7, 9},
      {"3, 2 7", true, 3, 2},
      {"0.00, -512.00", true, 0, -512},
      {"1, .5", true, 1, 0.5},
      {"x, 4", true, 0, 4},
      {"512", false, 0, 0},
      {"5,abc", false, 0, 0},
      {"1,-", false, 0, 0},
  };
  for (const Case& c : cases) {
    QStringList errors;
    // The tested line comes first and a good line follows, so the sample count tells the outcome:
    // 2 when the tested line was read, 1 when it was skipped.
    const ChannelFileContent content = read(QByteArray("// Channel Data\r\n") + c.line + "\r\n1, 2\r\n", &errors);
    SCOPED_TRACE(c.line);
    ASSERT_EQ(content.Data.Y.size(), c.read ? 2u : 1u);
    EXPECT_EQ(errors.isEmpty(), c.read);
    if (c.read) {
      EXPECT_EQ(content.Data.X[0], c.x);
      EXPECT_EQ(content.Data.Y[0], c.y);
    }
    // The following line still loads.
    EXPECT_EQ(content.Data.Y.back(), 2.0);
  }
  // Each refused line adds two messages, and the list is compared whole, so wording and order both
  // count. A line without a second number reports the point's index, here 0 because nothing was
  // read before it; a second number that is not one reports just the line.
  QStringList errors;
  const ChannelFileContent content = read("// Channel Data\r\n512\r\n5,abc\r\n", &errors);
  EXPECT_EQ(errors, (QStringList{"FormPlotChannel::Load: Error reading data point 0 (buffer: 512)",
                                 "Error reading data point\n\nBuffer: 512",
                                 "TFormPlotChannel::Load: Error reading data point: 5,abc",
                                 "Error reading data point\n\nBuffer: 5,abc"}));
  // The flag follows the sign of the sample values: 5 leaves it clear, -5 raises it.
  EXPECT_FALSE(read("// Channel Data\r\n0, 5\r\n").NegativeValueSeen);
  EXPECT_TRUE(read("// Channel Data\r\n0, -5\r\n").NegativeValueSeen);
}

TEST(ChannelDataFile, KeysSelectFieldsByTheirBeginning) {
  // One file puts the awkward cases in a row, so the test also shows that a bad or ignored value
  // does not upset the keys after it.
  QStringList errors;
  const ChannelFileContent content = read("//\n// Kestrion Channel data file, please do not hand-edit.\n//\n"
                                          "// Channel Name\nFirst\n  Second  \n"
                                          "// Channel Sample Width\n4\n"
                                          "// Channel Sampling Rate\n100000000.00\n"
                                          "// Channel Brightness\nabc\n"
                                          "// Annotation Text\nline 1\nline 2\n// Annotation End\n"
                                          "// Channel Exclusion Area Line 1 Position\n10\n"
                                          "// Channel Inclusion Area Line 1 Position\n99\n"
                                          "// Channel Exclusion Area Line 2 Position\n20\n"
                                          "// Channel Data Type\n1, 2\n",
                                          &errors);
  // Two lines follow the name key. The later one replaces the earlier, and the spaces around it
  // are trimmed.
  EXPECT_EQ(content.Name, "Second");
  // The file says 4, which is raised to 8; the width of 12 read further down stays 12.
  EXPECT_EQ(content.SampleWidth, 8);
  EXPECT_EQ(content.SamplingRate, 1e8);
  // An unreadable number leaves the field unset rather than zero, and adds one message holding the
  // line.
  EXPECT_FALSE(content.Brightness);
  EXPECT_EQ(errors, QStringList{"'abc' is not a valid floating point value\n\nBuffer: abc"});
  ASSERT_EQ(content.Annotations.size(), 1u);
  EXPECT_EQ(content.Annotations[0].Text, "line 1\rline 2");
  // One open area at a time: the inclusion line 1 is ignored while the
  // exclusion area is open.
  ASSERT_EQ(content.ExclusionAreas.size(), 1u);
  // 10 and 20 come from the exclusion keys. The 99 between them must appear neither here nor as an
  // inclusion area.
  EXPECT_EQ(content.ExclusionAreas[0].Line1, 10.0);
  EXPECT_EQ(content.ExclusionAreas[0].Line2, 20.0);
  EXPECT_TRUE(content.InclusionAreas.empty());
  // "// Channel Data Type" begins with the data key, so the "1, 2" after it is read as a sample.
  EXPECT_EQ(content.Data.Y, std::vector<double>{2.0});
  EXPECT_EQ(read("// Channel Sample Width\n12\n").SampleWidth, 12);
  // An area without its line 2 stays open-ended; Latin-1 names read.
  const ChannelFileContent open = read("// Channel Inclusion Area Line 1 Position\n5\n// Channel Name\nM\xFC"
                                       "ller\n");
  ASSERT_EQ(open.InclusionAreas.size(), 1u);
  EXPECT_FALSE(open.InclusionAreas[0].Line2);
  // The file holds the single byte FC for the u-umlaut; the expected name spells the same letter
  // in UTF-8.
  EXPECT_EQ(open.Name, QString::fromUtf8("M\xC3\xBCller"));
}

TEST(ChannelDataFile, EveryWrittenValueReadsBackExactly) {
  // The values are picked to break a writer that rounds, since the comparisons below are exact and
  // allow no tolerance.
  ChannelFileContent content;
  content.Name = QString::fromUtf8("Kanal \xC3\xA4");
  content.Color = 0x00FF8000;
  content.Style = 3;
  content.Brightness = 200;
  content.SampleWidth = 24;
  // This quotient has no short decimal form, so writing it with two decimals would read back as a
  // different double.
  content.SamplingRate = 122.88e6 / 7.0;
  content.ExportName = "Export";
  // The text mixes both kinds of line break, and 0.1 + 0.2 is the double just above 0.3, so
  // dropping its last digits would show.
  content.Annotations.push_back({"Channel 1", 1, "a\r\nb\nc", 0.1 + 0.2, -1e-9});
  content.ExclusionAreas.push_back({1.0 / 3.0, 2.5});
  // Values near both ends of the double range: a fixed number of decimals would turn the smallest
  // one into 0.
  content.InclusionAreas.push_back({1e300, std::numeric_limits<double>::denorm_min()});
  content.Comment = {"{\\rtf1 one\\par", "two\\par}"};
  content.Data.X = {0, 1, 2, 3};
  content.Data.Y = {512, -3.25, 0.1, 1.0 / 3.0};
  const std::string text = WriteChannelDataFile(content);
  EXPECT_NE(text.find("// Channel Sampling Rate\r\n"), std::string::npos);
  // Samples get at least two decimals and more when exactness needs them: 0.1 becomes 0.10, but a
  // third needs sixteen digits.
  EXPECT_NE(text.find("0.00, 512.00\r\n1.00, -3.25\r\n2.00, 0.10\r\n3.00, 0.3333333333333333\r\n"), std::string::npos);
  // The first line feed must be the one in the first CR LF pair, so this fails if the first line
  // ends in a bare line feed.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);

  QStringList errors;
  const ChannelFileContent back = ReadChannelDataFile(QByteArray::fromStdString(text), errors);
  EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
  EXPECT_EQ(back.Name, content.Name);
  EXPECT_EQ(back.Color, content.Color);
  EXPECT_EQ(back.Style, content.Style);
  EXPECT_EQ(back.Brightness, content.Brightness);
  EXPECT_EQ(back.SampleWidth, content.SampleWidth);
  EXPECT_EQ(back.SamplingRate, content.SamplingRate);
  EXPECT_EQ(back.ExportName, content.ExportName);
  ASSERT_EQ(back.Annotations.size(), 1u);
  // Line breaks inside an annotation come back as a lone carriage return, whichever kind went in,
  // so the text is not compared with the original.
  EXPECT_EQ(back.Annotations[0].Text, "a\rb\rc");
  EXPECT_EQ(back.Annotations[0].X, 0.1 + 0.2);
  EXPECT_EQ(back.Annotations[0].Y, -1e-9);
  EXPECT_EQ(back.ExclusionAreas[0].Line1, 1.0 / 3.0);
  EXPECT_EQ(back.InclusionAreas[0].Line1, 1e300);
  EXPECT_EQ(back.InclusionAreas[0].Line2, std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(back.Comment, content.Comment);
  EXPECT_EQ(back.Data.X, content.Data.X);
  EXPECT_EQ(back.Data.Y, content.Data.Y);
}

// Annotation text is the user's: a line that looks like a key, an empty
// line or white space at either end once broke the file (samples added, the
// text cut short).
TEST(ChannelDataFile, EveryAnnotationTextRoundTrips) {
  // The first two texts imitate keys that would start the samples or end the annotation. The
  // others put empty lines, outer white space and backslashes where a reader that trims or
  // unescapes could lose them.
  const QString texts[] = {
      "// Channel Data\r1, 2",
      "//\r// Annotation End\rafter",
      "\rafter an empty first line",
      "two\r\rparagraphs\r",
      "  indented\rtrailing  \r\t",
      "\\wrapped\\\r\\\r\\\\",
      "",
  };
  for (const QString& text : texts) {
    ChannelFileContent content;
    content.Annotations.push_back({"Channel 1", 0, text, 1.0, 2.0});
    content.Data.X = {0};
    // A single sample of 7 makes leaks visible: if "1, 2" from the first text were taken as data,
    // the sample list would no longer match.
    content.Data.Y = {7};
    QStringList errors;
    const ChannelFileContent back =
        ReadChannelDataFile(QByteArray::fromStdString(WriteChannelDataFile(content)), errors);
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    ASSERT_EQ(back.Annotations.size(), 1u);
    EXPECT_EQ(back.Annotations[0].Text, text);
    EXPECT_EQ(back.Annotations[0].Y, 2.0);
    EXPECT_EQ(back.Data.Y, content.Data.Y);
  }
  // A file written before reads as it always did.
  EXPECT_EQ(read("// Annotation Text\r\n\\server\\share\r\n  plain  \r\n// Annotation End\r\n").Annotations[0].Text,
            "\\server\\share\rplain");
}

// A long annotation was joined by copying the text for every line.
TEST(ChannelDataFile, AnnotationTextReadsInLinearTime) {
  // Despite its name, this returns nanoseconds: the shortest of five runs, because interruptions
  // can only add time. The unit cancels in the ratio below.
  const auto seconds = [](int lines) {
    const QByteArray file =
        "// Annotation Text\r\n" + QByteArray("sixteen letters\r\n").repeated(lines) + "// Annotation End\r\n";
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < 5; ++run) {
      QElapsedTimer timer;
      timer.start();
      // Each line is 15 characters plus one separator, and the last line has no separator: 2000
      // lines give 31999. Checking the size also proves the timed read did the whole job.
      EXPECT_EQ(read(file).Annotations.at(0).Text.size(), qsizetype{lines} * 16 - 1);
      best = std::min(best, static_cast<double>(timer.nsecsElapsed()));
    }
    return best;
  };
  const double small = seconds(2000), large = seconds(32000);
  // Sixteen times the lines: linear takes sixteen times as long, quadratic
  // 256; the wide margin keeps a busy machine from telling them apart wrongly.
  EXPECT_LT(large / small, 64.0) << small << " ns, then " << large << " ns";
}

// Fractions are cut off, so 200.7 becomes 200, and finite values beyond the int range stop at its
// limits. NaN and infinity have no nearest position and become 0, so minus infinity does not give
// the lowest one.
TEST(ChannelDataFile, ABrightnessOfAnySizeIsWrittenAsASliderPosition) {
  const struct {
    double brightness;
    const char* written;
  } cases[] = {
      {200.7, "200"},
      {1e300, "2147483647"},
      {-1e300, "-2147483648"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
      {-std::numeric_limits<double>::infinity(), "0"},
  };
  for (const auto& c : cases) {
    ChannelFileContent content;
    content.Brightness = c.brightness;
    const std::string text = WriteChannelDataFile(content);
    // The line end is part of the search, so "200" cannot match the start of "200.7".
    EXPECT_NE(text.find(std::string("// Channel Brightness\r\n") + c.written + "\r\n"), std::string::npos)
        << c.brightness;
  }
  // What the writer could not write is not read either.
  for (const char* value : {"nan", "inf", "-inf", "1e999"})
    EXPECT_FALSE(read(QByteArray("// Channel Brightness\n") + value + "\n").Brightness) << value;
}

// A file picked in the open dialog or named by a plot file is read only when
// it is a regular file of a channel file's size that holds a channel file.
TEST(ChannelDataFile, OnlyAChannelDataFileIsLoaded) {
  const kr::test::TempFolder folder;
  const auto path = [&folder](const char* name) { return QString::fromStdString(folder / name); };
  // Opening a FIFO for reading can block until a writer comes, so the loader has to look at the
  // file's type before it tries to read.
  const kr::test::Fifo fifo(folder / "fifo.Time_Domain_Data");
  ASSERT_TRUE(fifo.made());
  // The link leads to a device that never runs out of bytes; the type that counts is the target's,
  // not the link's.
  std::filesystem::create_symlink("/dev/zero", folder / "zero.Time_Domain_Data");
  std::filesystem::create_directory(folder / "folder.Time_Domain_Data");
  kr::test::writeFile(path("empty.Time_Domain_Data"), "");
  // The last two lines would pass as samples, so it is the start of the file that has to give it
  // away.
  kr::test::writeFile(path("junk.Time_Domain_Data"), "\x89PNG\r\n\x1a\n0, 1\n2, 3\n");
  kr::test::writeFile(path("plot.Time_Domain_Data"), "//\n// Kestrion Plot data file, please do not hand-edit.\n");
  const QString channel =
      "//\r\n// Kestrion Channel data file, please do not hand-edit.\r\n// Channel Data\r\n1, 2\r\n";
  // The size counts 16-bit units, hence twice as many bytes. The two bytes put in front when it is
  // written are the byte order mark.
  QByteArray utf16(reinterpret_cast<const char*>(channel.utf16()), channel.size() * 2);
  kr::test::writeFile(path("utf16.Time_Domain_Data"), "\xFF\xFE" + utf16);
  kr::test::writeFile(path("huge.Time_Domain_Data"), "");
  // One byte over the limit, the smallest size that must be refused. Growing an empty file avoids
  // building the contents in memory.
  std::filesystem::resize_file(folder / "huge.Time_Domain_Data", kMaxChannelFileBytes + 1);
  const struct {
    const char* name;
    const char* reason;
  } refused[] = {
      {"fifo.Time_Domain_Data", "not a regular file"},
      {"zero.Time_Domain_Data", "not a regular file"},
      {"folder.Time_Domain_Data", "not a regular file"},
      {"huge.Time_Domain_Data", "larger than 512 MiB"},
      {"empty.Time_Domain_Data", "is not a channel data file"},
      {"junk.Time_Domain_Data", "is not a channel data file"},
      {"plot.Time_Domain_Data", "is not a channel data file"},
      {"utf16.Time_Domain_Data", "is not a channel data file"},
  };
  for (const auto& c : refused) {
    ChannelFileContent content;
    // A marker to show that a refusal does not touch the content passed in.
    content.Name = "kept";
    QStringList errors;
    QString refusal;
    EXPECT_FALSE(LoadChannelDataFile(path(c.name), content, errors, refusal)) << c.name;
    // The message must name the file as well as the reason, and the reason must be the one for
    // this case, not just any refusal.
    EXPECT_TRUE(refusal.contains(path(c.name)) && refusal.contains(c.reason)) << refusal.toStdString();
    EXPECT_EQ(content.Name, "kept") << c.name;
  }
  kr::test::writeFile(path("good.Time_Domain_Data"), channel.toUtf8());
  // A file of the first version begins with a key rather than the header.
  kr::test::writeFile(path("headless.Time_Domain_Data"), "// Channel Sample Width\n4\n// Channel Data\n1, 2\n");
  for (const char* name : {"good.Time_Domain_Data", "headless.Time_Domain_Data"}) {
    ChannelFileContent content;
    QStringList errors;
    QString refusal;
    EXPECT_TRUE(LoadChannelDataFile(path(name), content, errors, refusal)) << refusal.toStdString();
    EXPECT_EQ(content.Data.Y, std::vector<double>{2.0}) << name;
  }
}

} // namespace
