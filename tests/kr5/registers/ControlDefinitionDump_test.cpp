/*
 * Checks the text that DumpControlDefinition writes to the log for several kinds of register
 * control. The fixture enables a log object named DumpTest, each test fills a definition and dumps
 * it through that object, and the captured log is split back into records. records() keeps the
 * lines of this object, and kindLines() narrows them to the indented lines that describe the
 * control. Both read the whole log so far, so a test that dumps more than once has to skip the
 * earlier lines.
 */
#include "kr5/registers/ControlDefinitionDump.h"

#include "kr5/core/FormCodeSite.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// One logged record: its kind and its text.
struct Record {
  // The second tab-separated field of the log line, kept as text because the tests only compare
  // kinds with each other.
  QString kind;
  QString text;
};

class ControlDump : public ::testing::Test {
protected:
  ControlDump() {
    // The dump groups thousands, so the locale is fixed to get 5,000.00 on any machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Written before the log object is requested, so that the setting enabling DumpTest is in
    // place by then. A constructor cannot use ASSERT, so a failed write is only reported.
    EXPECT_TRUE(kr::test::writeFile(FormCodeSite->LogFolder() + "Logging.ini", "[Objects]\r\nDumpTest=1\r\n"));
    logger = FormCodeSite->GetCodeSiteObject("DumpTest", "Dump Test", true, 0);
  }
  ~ControlDump() override {
    FormCodeSite->ReleaseCodeSiteObject(logger);
    QLocale::setDefault(QLocale::c());
  }

  std::vector<Record> records() const {
    std::vector<Record> found;
    for (const QString& line : log.text().split("\r\n", Qt::SkipEmptyParts)) {
      const QStringList fields = line.split('\t');
      // Field 2 is the object's name and field 4 the text. Lines of other objects, and lines with
      // too few fields, such as the rest of a message that spans lines, are dropped.
      if (fields.size() >= 5 && fields[2] == "DumpTest")
        found.push_back({fields[1], fields[4]});
    }
    return found;
  }
  // The kind lines: every record between the memory dump and the exit.
  QStringList kindLines() const {
    QStringList lines;
    for (const Record& r : records())
      if (r.text.startsWith("   "))
        lines << r.text;
    return lines;
  }

  // As a member it exists before the constructor body asks for the log object, and it outlives the
  // release in the destructor.
  kr::test::LogCapture log;
  TMyCodeSiteObject* logger = nullptr;
};

// Two decimal places turn 1234.5 into 1,234.50. The null hint leaves its line empty after the
// caption. The last two fields are 1 and 2, and one reads True and the other False, so a nonzero
// flag is not enough for True.
TEST_F(ControlDump, ANumericEditWritesItsFieldsWithThousandsSeparators) {
  KrControlDefinition d{};
  d.Type = KrNumericEdit;
  d.NumericEdit = {-1.0,
                   5000.0,
                   1234.5,
                   2,
                   static_cast<KrNumValueType>(0x1000005),
                   const_cast<char*>("Gain"),
                   nullptr,
                   const_cast<char*>("dB"),
                   1,
                   2};
  DumpControlDefinition(logger, d, "Start", true, DumpMessageType::RegisterWindow);
  EXPECT_EQ(kindLines(),
            (QStringList{"   NumericEdit:", "       Caption:     Gain", "       Min:         -1.00",
                         "       Max:         5,000.00", "       Value:       1,234.50", "       Dec Places:  2",
                         "       Type:        Float", "       Hint:        ", "       Units:       dB",
                         "       Highlighted: True", "       Enabled:     False"}));
  const std::vector<Record> all = records();
  // The first, second and last records are looked at below, so fewer than three must end the test.
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all.front().text, "DumpControlDefinition Start");
  EXPECT_TRUE(all[1].text.startsWith("ControlDef (hex)"));
  // The closing record repeats the name without the caller's text, which only the opening one
  // carries.
  EXPECT_EQ(all.back().text, "DumpControlDefinition");
}

TEST_F(ControlDump, ALevel1RegisterNamesItsWidthsTypeAndAction) {
  KrControlDefinition d{};
  d.Type = KrLevel1Register;
  d.Level1Register = {255,
                      const_cast<char*>("Mode"),
                      0x1234,
                      static_cast<KrBitSize>(0),
                      KR_BIT_SIZE_8,
                      KR_REGISTER_TYPE_WRITE_ONLY,
                      KR_REGISTER_ACTION_READ};
  DumpControlDefinition(logger, d, "", false, DumpMessageType::RegisterWindow);
  EXPECT_EQ(kindLines(),
            (QStringList{"   Level 1 Register:", "       Address:     255 (0xFF)", "       Hint:        Mode",
                         "       Value:       4660 (0x1234)", "       Data Width:  16-bit", "       Addr Width:  8-bit",
                         "       Reg Type:    Write Only", "       Reg Action:  Read"}));
  EXPECT_EQ(records().front().text, "DumpControlDefinition ");
}

TEST_F(ControlDump, AComboBoxListsItsItemsUnlessTheyAreSkipped) {
  char* items[] = {const_cast<char*>("Off"), nullptr, const_cast<char*>("Auto")};
  KrWord values[] = {0, 1, 5};
  KrControlDefinition d{};
  d.Type = KrComboBox;
  d.ComboBox = {3, items, values, 2, const_cast<char*>("Mode"), nullptr, nullptr, 0, 1};
  DumpControlDefinition(logger, d, "", true, DumpMessageType::RegisterWindow);
  // The line ends in a memory address that differs between runs, so only its start is compared.
  EXPECT_TRUE(kindLines().last().startsWith("       Values (addr)   "));
  EXPECT_EQ(kindLines().size(), 10);

  DumpControlDefinition(logger, d, "", false, DumpMessageType::RegisterWindow);
  // Skips the ten lines of the first dump. The second writes the same ten and then three for each
  // of the three items, where a missing caption reads NULL.
  const QStringList lines = kindLines().mid(10);
  EXPECT_EQ(lines.mid(10), (QStringList{"       Item 0:", "          Caption: Off", "          Value:   0",
                                        "       Item 1:", "          Caption: NULL", "          Value:   1",
                                        "       Item 2:", "          Caption: Auto", "          Value:   5"}));
  EXPECT_EQ(lines[7], "       Selected:       2");
}

TEST_F(ControlDump, AnUnknownKindWritesOnlyAnError) {
  // The first value is 16777225 in decimal, as the message writes it. The second is what a zeroed
  // definition holds before its kind is set.
  for (const int type : {0x1000009, 0}) {
    KrControlDefinition d{};
    d.Type = static_cast<KrRegisterControl>(type);
    DumpControlDefinition(logger, d, "", false, DumpMessageType::RegisterWindow);
  }
  EXPECT_TRUE(kindLines().isEmpty());
  EXPECT_EQ(log.count("Unknown Type: 16777225"), 1);
  // The line end is part of the search, so the number must be exactly 0 and not merely begin with
  // it.
  EXPECT_EQ(log.count("Unknown Type: 0\r\n"), 1);
}

TEST_F(ControlDump, TheBoardManagersCopySendsKindLinesWithItsOwnTypeButTheCheckBoxHeader) {
  KrControlDefinition d{};
  d.Type = KrCheckbox;
  d.CheckBox = {const_cast<char*>("On"), nullptr, 1, 1, 0};
  DumpControlDefinition(logger, d, "", false, DumpMessageType::BoardManager);
  DumpControlDefinition(logger, d, "", false, DumpMessageType::RegisterWindow);
  std::vector<QString> kinds;
  for (const Record& r : records())
    if (r.text.startsWith("   "))
      kinds.push_back(r.kind);
  // One check box takes six lines, a header and five fields, so indices 0 to 5 are the board
  // manager's copy and 6 to 11 the register window's.
  ASSERT_EQ(kinds.size(), 12u);
  EXPECT_EQ(kinds[0], kinds[6]); // the check box header: an ordinary message in both
  EXPECT_NE(kinds[1], kinds[7]); // the other lines: type 30 from the board manager
  EXPECT_EQ(kinds[7], kinds[6]);
}

} // namespace
