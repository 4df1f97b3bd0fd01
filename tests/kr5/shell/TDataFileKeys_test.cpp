/*
 * Pins down the marker texts of the data files and the way a file's kind is found from its
 * content. GetDataFileType takes a path, the kind the caller expects and a switch for the message
 * box; it returns the kind it found, whatever was expected. The first test compares the key lists,
 * the fixture's tests go through contents and boxes, and the last two work through a data module
 * to check the log. Boxes are caught by a recorder, which each test creates before it asks for a
 * kind.
 */
#include "kr5/core/TDataFileKeys.h"

#include "kr5/shell/TData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/RecordingUiServices.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

const QString fixtures = QStringLiteral(KR_TEST_FIXTURES "/datafiles/");

// Supplies a temporary folder for files made on the spot and a recorder for the boxes the type
// check would show.
class DataFileTypeTest : public ::testing::Test {
protected:
  QString write(const char* name, const QByteArray& content) {
    const QString path = folder.filePath(name);
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(kr::test::writeFile(path, content));
    return path;
  }
  QTemporaryDir folder;
  kr::test::RecordingUiServices ui;
};

// The expected texts are spelled out in full, because files already saved contain these lines:
// changing a single character would make such files unrecognizable. Each list begins with the
// header line of its file kind.
TEST(DataFileKeys, EveryHeaderAndKeyInItsListInOrder) {
  const std::vector<std::string> channel = {
      "// Kestrion Channel data file, please do not hand-edit.\n",
      "// Channel Annotation Channel Name\n",
      "// Channel Brightness\n",
      "// Channel Color\n",
      "// Channel Comment\n",
      "// Channel Data\n",
      "// Channel Export Name\n",
      "// Channel Export Path\n",
      "// Channel Import Name\n",
      "// Channel Import Path\n",
      "// Channel Name\n",
      "// Channel Style\n",
      "// Channel Data Type\n",
      "// Channel Sample Width\n",
      "// Channel Sampling Rate\n",
      "// Channel Exclusion Area Line 1 Position\n",
      "// Channel Exclusion Area Line 2 Position\n",
      "// Channel Inclusion Area Line 1 Position\n",
      "// Channel Inclusion Area Line 2 Position\n",
  };
  const std::vector<std::string> plot = {
      "// Kestrion Plot data file, please do not hand-edit.\n",
      "// Plot Axis Brightness\n",
      "// Plot Axis Color\n",
      "// Plot Axis X Displayed\n",
      "// Plot Axis Y Displayed\n",
      "// Plot Background Brightness\n",
      "// Plot Background Gradient Displayed\n",
      "// Plot Background Gradient Style\n",
      "// Plot Background Start Color\n",
      "// Plot Background Stop Color\n",
      "// Plot Comment\n",
      "// Plot Image Name\n",
      "// Plot Image Path\n",
      "// Plot Major Grid Brightness\n",
      "// Plot Major Grid Color\n",
      "// Plot Major Grid Style\n",
      "// Plot Major Grid X Displayed\n",
      "// Plot Major Grid Y Displayed\n",
      "// Plot Minor Grid Brightness\n",
      "// Plot Minor Grid Color\n",
      "// Plot Minor Grid Style\n",
      "// Plot Minor Grid X Displayed\n",
      "// Plot Minor Grid Y Displayed\n",
      "// Plot Name\n",
      "// Plot Channel File Names\n",
      "// Plot Type\n",
      "// Plot Data Type\n",
      "// Plot Default X Axis Span\n",
      "// Plot Default Y Axis Span\n",
      "// Plot FFT Window\n",
      "// Plot FFT DB Bins To Omit\n",
      "// Plot FFT Fundamental Bins To Omit\n",
      "// Plot FFT Harmonic Bins To Omit\n",
      "// Plot FFT Number Of Harmonics\n",
      "// Plot FFT X Axis Units Frequency\n",
      "// Plot FFT dB Units dBFS\n",
      "// Plot FFT Y Axis Units dBFS\n",
      "// Plot FFT Ignore Exclusion Masks\n",
      "// Plot FFT Display ACPR\n",
      "// Plot FFT Display Harmonic Labels\n",
      "// Plot FFT Display Noise\n",
      "// Plot FFT Sampling Rate\n",
      "// Plot X Axis Span\n",
      "// Plot Y Axis Span\n",
  };
  // The numbered keys are listed with their %d still in place, so the list holds one pattern and
  // not a line for each generator or coefficient.
  const std::vector<std::string> sigGen = {
      "// Kestrion Signal Generator data file, please do not hand-edit.\n",
      "// Signal Generator Name\n",
      "// Signal Generator Comment\n",
      "// Signal Generator Sampling Rate\n",
      "// Signal Generator Sample Width\n",
      "// Signal Generator Buffer Size\n",
      "// Signal Generator Distortion Enabled\n",
      "// Signal Generator Quantization Enabled\n",
      "// Signal Generator Distortion Coefficient %d\n",
      "// Signal Generator Unit Waveform Type %d\n",
      "// Signal Generator Unit Frequency %d\n",
      "// Signal Generator Unit Coherent Enabled %d\n",
      "// Signal Generator Unit Amplitude %d\n",
      "// Signal Generator Unit Phase %d\n",
      "// Signal Generator Unit Noise Enabled %d\n",
      "// Signal Generator Unit Thermal Noise SNR %d\n",
      "// Signal Generator Unit Phase Noise SNR %d\n",
      "// Signal Generator Unit Phase Noise Bandwidth %d\n",
      "// Signal Generator Unit Enabled %d\n",
      "// Signal Generator Unit Expanded %d\n",
  };
  const std::vector<std::string> dac = {
      "// Kestrion DAC data file, please do not hand-edit.\n",
      "// DAC Data\n",
      "// DAC Data Name\n",
      "// DAC Comments\n",
  };
  // Copies a list into strings, so that the comparison covers text, order and length at once.
  const auto listed = [](const auto& keys) { return std::vector<std::string>(keys.begin(), keys.end()); };
  EXPECT_EQ(listed(TDataFileKeys::ChannelKeys), channel);
  EXPECT_EQ(listed(TDataFileKeys::PlotKeys), plot);
  EXPECT_EQ(listed(TDataFileKeys::SigGenKeys), sigGen);
  EXPECT_EQ(listed(TDataFileKeys::DACKeys), dac);

  // Held as fields, in no list.
  const std::vector<std::pair<std::string, std::string>> others = {
      {TDataFileKeys::AnnotationEndKey, "// Annotation End\n"},
      {TDataFileKeys::AnnotationStyleKey, "// Annotation Style\n"},
      {TDataFileKeys::AnnotationTextKey, "// Annotation Text\n"},
      {TDataFileKeys::AnnotationXPositionKey, "// Annotation X Position\n"},
      {TDataFileKeys::AnnotationYPositionKey, "// Annotation Y Position\n"},
      {TDataFileKeys::TimeDomainDataExtension, ".Time_Domain_Data"},
      {TDataFileKeys::HardwareHistogramDataExtension, ".Hardware_Histogram_Data"},
      {TDataFileKeys::PlotDataExtension, ".Plot_Data"},
      {TDataFileKeys::SigGenDataExtension, ".SigGen_Data"},
      {TDataFileKeys::DACDataExtension, ".DAC_Data"},
      {TDataFileKeys::BackupExtension, ".Backup"},
      {TDataFileKeys::TimeDomainExportedDataExtension, ".Time_Domain_Exported_Data"},
      {TDataFileKeys::FFTExportedDataExtension, ".FFT_Exported_Data"},
      {TDataFileKeys::TwoToneFFTExportedDataExtension, ".2Tone_FFT_Exported_Data"},
      {TDataFileKeys::HistogramExportedDataExtension, ".Histogram_Exported_Data"},
      {TDataFileKeys::HardwareHistogramExportedDataExtension, ".Hardware_Histogram_Exported_Data"},
      {TDataFileKeys::ChannelFilePrefix, "Channel_File_"},
      {TDataFileKeys::PlotFilePrefix, "Plot_File_"},
      {TDataFileKeys::TimeDomainDataName, "Time Domain"},
      {TDataFileKeys::HistogramDataName, "Histogram"},
      {TDataFileKeys::LegacyGeneratedByMarker, "Generated by:"},
      {TDataFileKeys::LegacyProductMarker, "Tarvex's Kestrion 4.0"},
  };
  // The left side is what the class holds, the right side is the text it must have.
  for (const auto& [held, text] : others)
    EXPECT_EQ(held, text);
}

// The returned kind is the one found in the file. A box appears only if that kind differs from the
// expected one and the last argument allows boxes.
TEST_F(DataFileTypeTest, ChannelFileCheckedAsPlotFileTellsWhereToOpenIt) {
  const QString channel = fixtures + "Alpha.Time_Domain_Data";
  EXPECT_EQ(TDataFileKeys::GetDataFileType(channel, dftChannel, true), dftChannel);
  EXPECT_TRUE(ui.boxes.empty());

  // Expecting a plot and finding a channel is the mismatch that brings up the box, while the
  // result still says channel.
  EXPECT_EQ(TDataFileKeys::GetDataFileType(channel, dftPlot, true), dftChannel);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].caption, "Unexpected data file type");
  EXPECT_EQ(ui.boxes[0].text,
            "This file contains Channel Data. You may open   \nit via the Load button on the Channel toolbar.\n");
  EXPECT_EQ(ui.boxes[0].kind, UiServices::mkError);
  EXPECT_EQ(ui.boxes[0].buttons, UiServices::mbOK);

  // The same mismatch with boxes switched off, followed by a plot file that is what was expected.
  // The count therefore stays at the one box from before.
  EXPECT_EQ(TDataFileKeys::GetDataFileType(channel, dftPlot, false), dftChannel);
  EXPECT_EQ(TDataFileKeys::GetDataFileType(fixtures + "Plot_File_1_TimeDomain.Plot_Data", dftPlot, true), dftPlot);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

// Shows the order of the decisions. A line that is a key, or the beginning of one, settles the
// kind at once. Other lines starting with // or ; are passed over, and what remains must be plain
// numbers or the two legacy markers on consecutive lines.
TEST_F(DataFileTypeTest, KindsByContent) {
  struct Case {
    const char* name;
    QByteArray content;
    TDataFileType kind;
  };
  // Numbers may be signed, have a decimal point and be separated by commas, semicolons or spaces.
  // Letters are refused, so 1e5 and 0x1F make a file unknown although both could be read as
  // numbers. The legacy markers may stand inside longer lines, and after other lines. The last
  // case holds only lines of at most one character and counts as unknown, even though they are
  // digits.
  const Case cases[] = {
      {"sig", "//\n// Kestrion Signal Generator data file, please do not hand-edit.\n//\n", dftSigGen},
      {"dac", "//\r\n// Kestrion DAC data file, please do not hand-edit.\r\n//\r\n", dftDAC},
      // The beginning of a key already decides; a longer line does not match.
      {"partial", "// Plot Axis\n", dftPlot},
      {"longer", "// Channel Name and more\n1\n", dftASCII},
      // Key lines are trimmed first.
      {"indented", "   // Channel Data   \r\n", dftChannel},
      // The first decisive line decides.
      {"first", "// DAC Data\n// Channel Data\n", dftDAC},
      {"columns", "// a comment that is no key\n;another\n1, 2, 3\n-4;5;+6\n 7.25   -8.5\n\n9\n", dftASCII},
      {"exponent", "1, 2\n1e5\n", dftUnknown},
      {"hexadecimal", "10\n0x1F\n", dftUnknown},
      {"words", "1\nabc\n", dftUnknown},
      {"comments only", "// no key\n; none either\n", dftASCII},
      {"legacy", "Generated by:\nTarvex's Kestrion 4.0\n1\n", dftLegacyASCII},
      {"legacy later", "1\n2\nGenerated by: x\nmade with Tarvex's Kestrion 4.0 today\n", dftLegacyASCII},
      {"marker not followed", "Generated by:\nsomething else\n1\n", dftUnknown},
      {"empty", "", dftUnknown},
      {"short lines", "1\n2\n\n", dftUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No particular kind is expected here, so no box may appear although boxes are allowed.
    EXPECT_EQ(TDataFileKeys::GetDataFileType(write(c.name, c.content), dftNone, true), c.kind);
  }
  EXPECT_TRUE(ui.boxes.empty()); // nothing was expected
}

// The box explains where a file of the found kind can be loaded. ASCII and legacy ASCII files
// share one text, as both are imported into a channel.
TEST_F(DataFileTypeTest, ExplanationsForAPlotReader) {
  struct Case {
    QByteArray content;
    // Null means that the file is what the reader expects and no box may appear.
    const char* explanation;
  };
  const Case cases[] = {
      {"// Plot Name\n", nullptr},
      {"// Kestrion Signal Generator data file, please do not hand-edit.\n",
       "This file contains Signal Generator configuration data.   \nYou may load it by using the Load button on the "
       "Signal\nGenerator toolbar.\n"},
      {"// DAC Comments\n",
       "This file contains DAC configuration data. You may load   \nit by using the Load button on "
       "the DAC Control toolbar.\n"},
      {"1 2 3\n", "This file contains ASCII data. You may load it by importing\nit into a Channel within an open Plot "
                  "via the Channel Tab\ntoolbar.\n"},
      {"Generated by:\nTarvex's Kestrion 4.0\n",
       "This file contains ASCII data. You may load it by importing\nit into a Channel within an open Plot via the "
       "Channel Tab\ntoolbar.\n"},
      {"hello\n", "This file contains an unrecognized data type."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.constData());
    // Without this the boxes of earlier cases would be counted again.
    ui.boxes.clear();
    // The returned kind is left aside here, since the cases above already cover it; only the box
    // matters.
    TDataFileKeys::GetDataFileType(write("file", c.content), dftPlot, true);
    if (!c.explanation) {
      EXPECT_TRUE(ui.boxes.empty());
      continue;
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, c.explanation);
  }
}

// A missing file, an empty one and one whose trimmed lines have no more than a single character
// give the caller no box, although a plot was expected. This differs from a file with a real but
// unknown line such as hello, which does get one.
TEST_F(DataFileTypeTest, UnreadableOrEmptyFileIsUnknownWithoutABox) {
  EXPECT_EQ(TDataFileKeys::GetDataFileType(folder.filePath("missing"), dftPlot, true), dftUnknown);
  EXPECT_EQ(TDataFileKeys::GetDataFileType(write("empty", ""), dftPlot, true), dftUnknown);
  EXPECT_EQ(TDataFileKeys::GetDataFileType(write("short", "a\n\n b \n"), dftPlot, true), dftUnknown);
  EXPECT_TRUE(ui.boxes.empty());
}

// The same two ASCII kinds, this time found in files from the fixture folder.
TEST_F(DataFileTypeTest, FixtureColumnsAndLegacyFiles) {
  EXPECT_EQ(TDataFileKeys::GetDataFileType(fixtures + "Columns.txt", dftNone, false), dftASCII);
  EXPECT_EQ(TDataFileKeys::GetDataFileType(fixtures + "Legacy4.txt", dftNone, false), dftLegacyASCII);
}

} // namespace

namespace {

// Goes through the data module, because its logger receives the messages of the type check. The
// module lives in an inner block and has ended before the variable naming its folder is removed.
TEST(DataFileTypeLog, UnmatchedKeysOpenFailuresAndUnknownKinds) {
  QTemporaryDir dataFolder;
  const kr::test::ProgramFolder program;
  // Has to be set before the data module is built below.
  qputenv("KR5_DATA_DIR", dataFolder.path().toUtf8());
  const kr::test::LogCapture log;
  kr::test::RecordingUiServices ui;
  {
    const TData data; // logs the detection through its own logger
    const QString comments = dataFolder.filePath("comments.txt");
    QFile file(comments);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("// first\n// second\n1 2\n");
    file.close();

    EXPECT_EQ(Data->GetDataFileType(comments, dftNone, true), dftASCII);
    // Both comment lines match no key, and each of them is logged once; the numbers after them
    // then decide for ASCII.
    EXPECT_EQ(log.count("Test data file type: Unknown type"), 2);

    EXPECT_EQ(Data->GetDataFileType(dataFolder.filePath("missing.Plot_Data"), dftPlot, true), dftUnknown);
    // The log entry names the full path and the reason given by the system.
    EXPECT_EQ(log.count("GetDataFileType: Can't open file " + dataFolder.filePath("missing.Plot_Data") +
                        ": No such file or directory"),
              1);

    // Opening for writing only empties the file first, so the comments and numbers from above are
    // gone and the single line of words decides.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("words\n");
    file.close();
    EXPECT_EQ(Data->GetDataFileType(comments, dftPlot, true), dftUnknown);
    EXPECT_EQ(log.count("Unknown FileType"), 1);
    // One box in total: the missing file above was only logged, and the unrecognized content is
    // what brings up the box.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "This file contains an unrecognized data type.");
  }
  // Removed so that later tests do not find a path to a folder that is deleted at the end of this
  // one.
  qunsetenv("KR5_DATA_DIR");
}

// A data file picked from a dialog may be a FIFO or a device: the type check
// must neither stall on it nor read it without end.
TEST(DataFileTypeLog, APathThatIsNotARegularFileIsUnknownWithoutReading) {
  QTemporaryDir dataFolder;
  const kr::test::ProgramFolder program;
  qputenv("KR5_DATA_DIR", dataFolder.path().toUtf8());
  const kr::test::LogCapture log;
  kr::test::RecordingUiServices ui;
  {
    const TData data;
    const QString fifo = dataFolder.filePath("capture.Plot_Data");
    // Nothing ever writes to this FIFO, so an ordinary open for reading would wait forever. Its
    // name is converted to the bytes the file system uses.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // One path for each danger: a FIFO that blocks, a device that never reaches an end, and a
    // folder that has no content to read as a file.
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), dataFolder.path()}) {
      EXPECT_EQ(Data->GetDataFileType(path, dftPlot, true), dftUnknown) << path.toStdString();
      // The path is part of the text, so the count is one for each of them although the log
      // collects all three.
      EXPECT_EQ(log.count("GetDataFileType: Can't open file " + path + ": not a regular file"), 1)
          << path.toStdString();
    }
    // A plot was expected each time, yet a path that could not be opened is reported in the log
    // alone.
    EXPECT_TRUE(ui.boxes.empty());
  }
  // The data module has already ended with the block above, so nothing relies on the variable any
  // more.
  qunsetenv("KR5_DATA_DIR");
}

} // namespace
