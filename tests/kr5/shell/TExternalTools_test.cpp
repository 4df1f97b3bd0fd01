/*
 * Feeds small tools files to TExternalTools and checks which lines become tools, how their
 * parameters are split and how values are written out. ToolsFile writes the text into its own
 * temporary folder and returns a manager that has already read it, while its recording services
 * collect the message boxes and program starts. No real program or dialog is needed, so a test
 * compares the recorded boxes with the tools that were kept.
 */
#include "kr5/shell/TExternalTools.h"

#include "tests/support/HostileFiles.h"
#include "tests/support/RecordingUiServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Ends the messages about a rejected line, so the tests append it to the expected text.
const QString NotInMenu = "\n\nThis tool will not appear in the Tools menu.";

// A tools file in a folder of its own, read by a fresh manager.
struct ToolsFile {
  QTemporaryDir folder;
  kr::test::RecordingUiServices ui;

  // The file must be closed before the manager is made, because the constructor reads it. The
  // first argument supplies the current plot, and null stands for no plot selected.
  TExternalTools read(const QByteArray& content) {
    QFile file(folder.filePath("ExternalTools.txt"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    return TExternalTools([] { return nullptr; }, folder.path() + "/");
  }
  // A program that exists (never started: the services only record).
  QByteArray program() const {
    // Opening for writing is enough to create an empty file, which satisfies the check that the
    // program exists.
    QFile file(folder.filePath("tool"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return file.fileName().toLocal8Bit();
  }
  // The out folder is not made here; reading a valid line creates it.
  QByteArray dataFile() const { return folder.filePath("out/data.txt").toLocal8Bit(); }
};

TEST(TExternalTools, BadLinesAreShownWithTheirNumberAndLeftOut) {
  ToolsFile f;
  const QByteArray good = "Tool|" + f.program() + "|" + f.dataFile() + "|-f|double|fft";
  const TExternalTools tools =
      f.read("// comment\n   // indented comment\n\nx\none|two\n" + good + "|\n" + good + "\nAB|" + f.program() + "|" +
             f.dataFile() + "||hex|fft\n" + "Tool|" + f.program() + "|" + f.dataFile() + "||float|fft\n");
  EXPECT_EQ(tools.ToolCount, 1);
  EXPECT_EQ(tools.GetTitle(0), "Tool");
  ASSERT_EQ(f.ui.boxes.size(), 3u);
  EXPECT_EQ(f.ui.boxes[0].text, "ExternalTools file line 5 (one|two) is not formatted correctly." + NotInMenu);
  EXPECT_EQ(f.ui.boxes[1].text, "ExternalTools file line 6 (" + QString::fromLocal8Bit(good) +
                                    "|) is not formatted correctly." + NotInMenu);
  EXPECT_EQ(f.ui.boxes[2].text, "Title (AB) too short in line 8 (3 characters min)" + NotInMenu);
  EXPECT_EQ(f.ui.boxes[0].kind, UiServices::mkError);
  EXPECT_TRUE(QDir(f.folder.filePath("out")).exists());
  EXPECT_THROW((void)tools.GetTitle(1), std::exception);
}

TEST(TExternalTools, AMissingProgramAndAShortTitleShowTwoBoxes) {
  ToolsFile f;
  const TExternalTools tools = f.read("T|/no/such/program|" + f.dataFile() + "||hex|fft\n");
  EXPECT_EQ(tools.ToolCount, 0);
  ASSERT_EQ(f.ui.boxes.size(), 2u);
  EXPECT_EQ(f.ui.boxes[0].text, "Can't find program: /no/such/program in line 1" + NotInMenu);
  EXPECT_TRUE(f.ui.boxes[1].text.startsWith("Title (T) too short in line 1"));
}

// The placeholder becomes the data file's path in each argument, once: a
// path that itself holds the placeholder is not searched again.
TEST(TExternalTools, ThePlaceholderIsReplacedInOnePassAndStartsNoShell) {
  ToolsFile f;
  const QString odd = f.folder.filePath("odd ?DataFile? dir/d.txt");
  const TExternalTools tools = f.read(
      "Twice|" + f.program() + "|" + f.dataFile() + "|-i ?DataFile? -o ?DataFile? ?datafile?|raw hex|" +
      "time domain\nOdd|" + f.program() + "|" + odd.toLocal8Bit() + "|\"?DataFile?;rm -rf x\"|integer|histogram\n");
  ASSERT_EQ(tools.ToolCount, 2);
  EXPECT_TRUE(f.ui.boxes.empty());
  const QString data = QString::fromLocal8Bit(f.dataFile());
  // The match is case-sensitive, so ?datafile? stays as it is. Parameters holds the same result as
  // one string.
  EXPECT_EQ(tools.ToolList[0].Arguments, QStringList({"-i", data, "-o", data, "?datafile?"}));
  EXPECT_EQ(tools.ToolList[0].Parameters, "-i " + data + " -o " + data + " ?datafile?");
  // No shell reads the arguments: ";" is plain text, and the quotes that
  // begin the field keep the words together.
  EXPECT_EQ(tools.ToolList[1].Arguments, QStringList({odd + ";rm -rf x"}));
  EXPECT_TRUE(QDir(f.folder.filePath("odd ?DataFile? dir")).exists());
}

// Quotes at the start of the parameters field once went with the field's
// quoting, so "two words" arrived as two arguments.
TEST(TExternalTools, QuotesInTheParametersKeepWordsTogether) {
  const struct {
    const char* parameters;
    QStringList arguments;
  } cases[] = {
      {"\"two words\"", {"two words"}},
      {"\"two words\" -x", {"two words", "-x"}},
      {" \"two words\" -x", {"two words", "-x"}},
      {"-t \"two words\"", {"-t", "two words"}},
      {"\"?DataFile?\"", {"DATA"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    ToolsFile f;
    // The data file is the bare name DATA, so a quoted placeholder becomes just that word. A blank
    // before the opening quote changes nothing, and an empty field gives an empty list, not one
    // empty argument.
    const TExternalTools tools = f.read("Tool|" + f.program() + "|DATA|" + c.parameters + "|double|fft\n");
    ASSERT_EQ(tools.ToolCount, 1) << c.parameters;
    EXPECT_EQ(tools.ToolList[0].Arguments, c.arguments) << c.parameters;
  }
}

// The tools file is read while the program starts: a FIFO in its place held
// the start for good.
TEST(TExternalTools, AToolsFileThatIsNoRegularFileIsRefusedWithAMessage) {
  ToolsFile f;
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so the
  // test finishes only if the manager refuses it without waiting.
  const kr::test::Fifo fifo(f.folder.filePath("ExternalTools.txt").toStdString());
  ASSERT_TRUE(fifo.made());
  const TExternalTools tools([] { return nullptr; }, f.folder.path() + "/");
  EXPECT_EQ(tools.ToolCount, 0);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_TRUE(f.ui.boxes[0].text.contains("not a regular file")) << f.ui.boxes[0].text.toStdString();

  // No tools file at all is no error.
  ToolsFile none;
  EXPECT_EQ(TExternalTools([] { return nullptr; }, none.folder.path() + "/").ToolCount, 0);
  EXPECT_TRUE(none.ui.boxes.empty());
}

// Except in the double format, the fraction is cut toward zero and the result held in 32 bits:
// -3.7 becomes -3, in hex FFFFFFFD. Values out of range stop at the nearest limit, so 1e12 gives
// 2147483647, and NaN gives 0.
TEST(TExternalTools, ValuesAreWrittenInTheirFormatHeldInside32Bits) {
  struct Case {
    double value;
    int format;
    const char* line;
  };
  const QString ones30(30, '1');
  const Case cases[] = {
      {-3.7, tdfInteger, "-3"},         {-3.7, tdfHex, "0xFFFFFFFD"},
      {-3.7, tdfRawHex, "FFFFFFFD"},    {-3.7, tdfDouble, "-3.700000"},
      {26.9, tdfHex, "0x1A"},           {26.9, tdfRawHex, "1A"},
      {1e12, tdfInteger, "2147483647"}, {-1e12, tdfHex, "0x80000000"},
      {std::nan(""), tdfInteger, "0"},  {std::numeric_limits<double>::infinity(), tdfRawHex, "7FFFFFFF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TExternalTools::FormatValue(c.value, c.format), c.line) << c.value << " format " << c.format;
  // Binary output has 32 digits: -3 is thirty ones and 01, while 5 is 101 behind 29 zeros.
  EXPECT_EQ(TExternalTools::FormatValue(-3.7, tdfBinary), ones30 + "01");
  EXPECT_EQ(TExternalTools::FormatValue(5, tdfBinary), QString(29, '0') + "101");
}

TEST(TExternalTools, WithoutAPlotNothingIsWrittenOrStarted) {
  ToolsFile f;
  TExternalTools tools = f.read("Tool|" + f.program() + "|" + f.dataFile() + "|?DataFile?|double|fft\n");
  ASSERT_EQ(tools.ToolCount, 1);
  // The plot is asked for before the data file is written or the program started, so one box is
  // the sole effect.
  tools.Execute(0);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "A plot must be selected before an external tool can be used.");
  EXPECT_TRUE(f.ui.starts.empty());
  EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(f.dataFile())));
  // With one tool, index 1 is already past the end and throws.
  EXPECT_THROW(tools.Execute(1), std::exception);
}

} // namespace
