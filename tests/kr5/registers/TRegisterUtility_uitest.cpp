/*
 * Saves the controls of a register window to a text file, loads such files back, and checks both
 * the bytes on disk and what reaches the board library. A save writes version, comment and tab
 * records followed by one record for each control. A load walks those records, sets the matching
 * control and sends it to the library, waiting for pending window updates between controls. The
 * utility's folder and script version come from the DUT that the window shows, so the last tests
 * change the hardware under it.
 */
#include "kr5/registers/TRegisterUtility.h"

#include "kr5/core/RichText.h"
#include "kr5/registers/NumberEdit.h"
#include "kr5/registers/RegisterFileText.h"
#include "kr5/registers/TFormBitEditor.h"
#include "tests/kr5/registers/RegisterBench.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestFiles.h"

#include <QCheckBox>
#include <QTextDocument>

#include <filesystem>
#include <thread>

namespace {

// The register data files of a DUT with one tab, Clock: a numeric edit, a
// check box and an 8-bit level-1 register.
class RegisterFiles : public RegisterBench {
protected:
  // Each test starts from a rate of 250, the PLL box checked and 165 in register 18. The expected
  // file text and the values after a load are built on these numbers.
  void SetUp() override {
    open({{"Clock", {numericEdit("Sample Rate", 0, 1000, 250), checkBox("Use PLL", 1), level1(18, 165)}}});
    utility = window->Utility();
    ASSERT_NE(utility, nullptr);
    ASSERT_TRUE(utility->Attached);
    comment.setPlainText("Before the gain test");
  }
  // RegisterFolder already ends with a slash, so the name is simply appended.
  QString path(const QString& name) const { return utility->RegisterFolder + name; }
  QByteArray fileBytes(const QString& name) const { return kr::test::readFile(path(name)); }
  // The three accessors rely on the order of the controls given to open(): edit, check box,
  // register. The casts are unchecked, so a change of that order must be made here too.
  NumberEdit& rate() { return *static_cast<NumberEdit*>(control(0, 0).Control); }
  QCheckBox& pll() { return *static_cast<QCheckBox*>(control(0, 1).Control); }
  TFormBitEditor& raw() { return *control(0, 2).BitEditor(); }
  // Sets the three controls as a user would leave them.
  void setControls(double rateValue, bool pllOn, std::uint16_t rawValue) {
    rate().setNumber(rateValue);
    pll().setChecked(pllOn);
    raw().SetValue(rawValue);
  }

  TRegisterUtility* utility = nullptr;
  QTextDocument comment;
};

TEST_F(RegisterFiles, ASaveWritesEveryControlOfTheDUTInItsRecord) {
  // Only the last part of the name counts: the folder "elsewhere" is dropped and the file lands in
  // RegisterFolder as mine.dat.
  ASSERT_TRUE(utility->SaveRegisterData("elsewhere/mine.dat", comment, false));
  EXPECT_TRUE(utility->RegisterFolder.startsWith(config.path() + "/KR9250"));
  // The number after each record's name belongs to its kind, for example 5 for a check box and 8
  // for a level 1 register. Lines end in CR LF, and the comment's own line ends are converted to
  // match, since the comparison is byte for byte. The rate of 250 is written with two decimals.
  const QString expected = "App Version|9|5|2|0|118\r\n"
                           "Script Version|10|1|1|0|0\r\n"
                           "Comment|11|" +
                           register_file::crlf(GetRichText(comment)) +
                           "\r\n"
                           "Tab|12|Clock\r\n"
                           "Numeric Edit|0|Clock|Sample Rate|250.00|16777218|1|0\r\n"
                           "CheckBox|5|Clock|Use PLL|1|1|0\r\n"
                           "Level 1 Register|8|Clock|18|165\r\n";
  EXPECT_EQ(fileBytes("mine.dat").toStdString(), expected.toStdString());
}

TEST_F(RegisterFiles, TwoSavesOfUnchangedPanelsAreIdentical) {
  // The two files differ in name only, so equal bytes show that a record holds neither the file's
  // name nor the time of saving.
  ASSERT_TRUE(utility->SaveRegisterData("a.dat", comment, false));
  ASSERT_TRUE(utility->SaveRegisterData("b.dat", comment, false));
  EXPECT_EQ(fileBytes("a.dat"), fileBytes("b.dat"));
}

TEST_F(RegisterFiles, TheDefaultFileIsWrittenOnlyWhenAllowed) {
  ASSERT_TRUE(utility->SaveRegisterData("DefaultRegisters.dat", comment, true));
  const QByteArray before = fileBytes("DefaultRegisters.dat");
  // The controls are changed first so that a save which went through would alter the bytes
  // compared below. The refused name differs in case from the existing one, which shows that the
  // check ignores case.
  setControls(1, false, 0);
  EXPECT_FALSE(utility->SaveRegisterData("defaultregisters.DAT", comment, false));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Cannot overwrite the default registers file.");
  EXPECT_EQ(fileBytes("DefaultRegisters.dat"), before);
}

TEST_F(RegisterFiles, AWriteThatFailsMidwayLeavesTheOldFileWholeAndIsReported) {
  ASSERT_TRUE(utility->SaveRegisterData("mine.dat", comment, false));
  // Even without its comment record this file takes 120 bytes, so a limit of 100 is reached before
  // a new one is complete.
  const QByteArray before = fileBytes("mine.dat");
  setControls(999, false, 7);
  // The disk fills up after 100 bytes of the new file.
  KR_EXPECT_CHILD_PASSES(kr::test::RunWithFileSizeLimit(100, [&] {
    // Failures are gathered as text and returned because the save runs in a child process: the
    // boxes recorded there are not seen by the parent, which can only compare the file afterwards.
    std::string failures;
    if (utility->SaveRegisterData("mine.dat", comment, false))
      failures += "the save reported success; ";
    if (ui.boxes.size() != 1 || !ui.boxes[0].text.contains("could not be saved"))
      failures += "no message";
    return failures;
  }));
  EXPECT_EQ(fileBytes("mine.dat"), before);
}

TEST_F(RegisterFiles, ALoadPutsTheSavedValuesIntoTheControlsAndTheLibrary) {
  ASSERT_TRUE(utility->SaveRegisterData("mine.dat", comment, false));
  // Every control is moved away from its saved value, so the values found after the load can only
  // have come from the file.
  setControls(1, false, 0);
  QTextDocument editor;
  utility->LoadRegisterData(path("mine.dat"), editor);
  // An edit without a number would give -1 here and fail the comparison.
  EXPECT_EQ(rate().number().value_or(-1), 250.0);
  EXPECT_TRUE(pll().isChecked());
  EXPECT_EQ(raw().Value(), 165);
  // One send for each control, in the order of the tab. The count also shows that setControls,
  // which changes the widgets from code, sent nothing itself.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(double{sent[0].Definition.NumericEdit.Value}, 250.0);
  EXPECT_EQ(KrBool{sent[1].Definition.CheckBox.Checked}, 1u);
  EXPECT_EQ(KrWord{sent[2].Definition.Level1Register.Value}, 165u);
  // A loaded register goes to the library as a write of its value, 165, not as a read that would
  // replace it.
  EXPECT_EQ(KrRegisterAction{sent[2].Definition.Level1Register.Action}, KR_REGISTER_ACTION_WRITE);
  EXPECT_EQ(utility->LastFileName, "mine.dat");
}

// A FIFO at a register file's name held the window for ever and a link to
// /dev/zero was read without end: neither is read, and the load says why.
TEST_F(RegisterFiles, OnlyARegularFileIsReadAsARegisterFile) {
  const kr::test::Fifo fifo(path("fifo.dat").toStdString());
  ASSERT_TRUE(fifo.made());
  std::filesystem::create_symlink("/dev/zero", path("zero.dat").toStdString());
  for (const char* name : {"fifo.dat", "zero.dat"}) {
    // Cleared for each name, so the single box expected below counts IsLoadable and
    // LoadRegisterData together for this file.
    ui.boxes.clear();
    EXPECT_FALSE(utility->IsLoadable(path(name))) << name;
    QTextDocument editor;
    utility->LoadRegisterData(path(name), editor);
    ASSERT_EQ(ui.boxes.size(), 1u) << name;
    EXPECT_EQ(ui.boxes[0].text,
              "Cannot open the register data file: " + path(name) + " was not read: not a regular file.");
    EXPECT_TRUE(sent.empty()) << name;
  }
}

// The library answers a control's change with an update of the next
// control from its worker; the load sends that next control only after the
// update was applied.
TEST_F(RegisterFiles, ALoadSendsTheNextControlOnlyAfterTheUpdatesOfThePreviousWereApplied) {
  ASSERT_TRUE(utility->SaveRegisterData("mine.dat", comment, false));
  std::vector<QString> hintsWhenSent;
  library.On<&KrBoardApi::KrBoardRegisterControlChange>(
      [&](KrHandle, KrHandle, KrWord, KrWord index, KrControlDefinition*) -> KrBool {
        // Records the check box's hint before answering, so entry 0 is taken before the update
        // exists and entry 1 shows whether it had been applied when control 1 was sent.
        hintsWhenSent.push_back(pll().toolTip());
        if (index == 0) {
          KrControlDefinition update = checkBox("Use PLL", 1);
          update.CheckBox.Hint = const_cast<char*>(keep("applied"));
          // The callback comes from another thread, as a library's worker would call it. Joining
          // keeps the local update alive until the callback has returned and makes sure the update
          // is pending before the load looks for it.
          std::thread worker([&] { GUIChangeCallback(0, 0, 0, 1, &update); });
          worker.join();
        }
        return KrBool(1);
      });
  // The recording services run no events by themselves. Without this the posted update would never
  // be applied and the load would only wait until its time ran out.
  ui.onProcessEvents = [] { QCoreApplication::processEvents(); };
  QTextDocument editor;
  utility->LoadRegisterData(path("mine.dat"), editor);
  ASSERT_EQ(hintsWhenSent.size(), 3u);
  EXPECT_EQ(hintsWhenSent[0], "");
  EXPECT_EQ(hintsWhenSent[1], "applied");
  EXPECT_EQ(window->PendingGuiUpdates->load(), 0);
}

// Updates that never get applied hold each control up only for a bounded
// wait; the load goes on to the end.
TEST_F(RegisterFiles, ALoadWaitsForUpdatesOnlyABoundedTime) {
  ASSERT_TRUE(utility->SaveRegisterData("mine.dat", comment, false));
  window->PendingGuiUpdates->store(1); // an update whose event never runs here
  QTextDocument editor;
  utility->LoadRegisterData(path("mine.dat"), editor);
  EXPECT_EQ(sent.size(), 3u);
  // The count stays at 1 throughout, so each of the three controls times out once and is then sent
  // anyway.
  EXPECT_EQ(log.text().count("timed out waiting for 1 register update(s)"), 3);
}

TEST_F(RegisterFiles, AHardwareChangeEndsALoad) {
  ASSERT_TRUE(utility->SaveRegisterData("mine.dat", comment, false));
  int sends = 0;
  library.On<&KrBoardApi::KrBoardRegisterControlChange>([&](auto...) -> KrBool {
    // The change arrives in the middle of the first send, which still reports success. The load
    // therefore ends because of the hardware, not because a send failed, and the other two
    // controls are never sent.
    if (++sends == 1)
      hardware->HardwareChanged();
    return 1;
  });
  QTextDocument editor;
  utility->LoadRegisterData(path("mine.dat"), editor);
  EXPECT_EQ(sends, 1);
  EXPECT_TRUE(log.text().contains("the hardware changed, load ended"));
}

TEST_F(RegisterFiles, ARecordOfAnotherKindIsSkippedAndLogged) {
  // The first check box record names Sample Rate, which is a numeric edit, so it must not put its
  // 1 into the edit. The second one fits and clears Use PLL, which shows that a skipped record
  // does not end the load.
  const QString text = "App Version|9|5|2|0|118\r\nScript Version|10|1|2|3|4\r\nComment|11|x\r\nTab|12|Clock\r\n"
                       "CheckBox|5|Clock|Sample Rate|1|1|0\r\nCheckBox|5|Clock|Use PLL|0|1|0\r\n";
  ASSERT_TRUE(kr::test::writeFile(path("odd.dat"), text.toUtf8()));
  QTextDocument editor;
  utility->LoadRegisterData(path("odd.dat"), editor);
  EXPECT_EQ(rate().number().value_or(-1), 250.0);
  EXPECT_FALSE(pll().isChecked());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Control, 1u);
  EXPECT_TRUE(log.text().contains("Clock->Sample Rate record skipped"));
}

TEST_F(RegisterFiles, AFileIsLoadableUnlessMadeForANewerScript) {
  const struct {
    const char* fileVersion;
    KrWord major, minor;
    bool loadable;
  } cases[] = {
      {"1|9|0|0", 2, 0, true},  {"2|0|0|0", 1, 9, false}, {"1|10|0|0", 1, 9, false},
      {"1|9|5|5", 1, 10, true}, {"2|0|7|1", 2, 0, true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(kr::test::writeFile(path("v.dat"), QString("App Version|9|5|2|0|118\r\nScript Version|10|%1\r\n"
                                                           "Comment|11|x\r\nTab|12|Clock\r\n")
                                                       .arg(c.fileVersion)
                                                       .toUtf8()));
    // Set directly on the utility, so one bench can stand for scripts of several versions.
    utility->ScriptVersion = KrVersionNumber{c.major, c.minor, 0, 0};
    EXPECT_EQ(utility->IsLoadable(path("v.dat")), c.loadable) << c.fileVersion << " against " << c.major << "."
                                                               << c.minor;
  }
}

using AttachedHardware = RegisterBench;

TEST_F(AttachedHardware, TheFilesFollowTheDUTTheWindowShows) {
  FakeBoard board = adcBoard();
  // The second DUT is a copy with another name, so the folder can differ only through that name.
  board.DUTs.push_back(board.DUTs.front());
  board.DUTs[1].Name = "Second";
  open({board}, {{"Clock", {checkBox("Use PLL", 1)}}});
  TRegisterUtility* const utility = window->Utility();
  ASSERT_EQ(utility->DUT, &dut(0, 0));
  // The capture panel chooses the other DUT's channel; the main window
  // refreshes the register window.
  hardware->SelectedADCDUT = &dut(0, 1);
  window->Refresh();
  EXPECT_EQ(utility->DUT, &dut(0, 1));
  EXPECT_EQ(utility->RegisterFolder, config.path() + "/Second/");
}

TEST_F(AttachedHardware, DACOnlyHardwareTakesItsDUTsScriptVersion) {
  FakeBoard board;
  board.Name = "Kestrion5";
  FakeDUT dac;
  dac.Name = "DAC";
  dac.ADC = false;
  dac.DacConfigs = {{"Out"}};
  board.DUTs = {dac};
  open({board}, {{"Clock", {checkBox("Use PLL", 1)}}});
  TRegisterUtility* const utility = window->Utility();
  ASSERT_EQ(utility->DUT, &dut());
  EXPECT_EQ(KrWord{utility->ScriptVersion.Major}, KrWord{dut().DUTScriptVersion.Major});
  EXPECT_EQ(KrWord{utility->ScriptVersion.Minor}, KrWord{dut().DUTScriptVersion.Minor});
  // A version left at zero on both sides would pass the comparisons above, so the minor number
  // must also be nonzero.
  EXPECT_NE(KrWord{utility->ScriptVersion.Minor}, 0u);
}

} // namespace
