/*
 * Tests saving and loading of the generator panel's settings, first by calling Save and Load, then
 * through the panel's actions and their dialogs. The panel works on a TSigGenInfo owned by the
 * test, so the checks read the settings there after a load. Load applies a file item by item and
 * returns false if anything was refused, though valid items around a refused one still take
 * effect. Each test has its own temporary folder, and message boxes are collected instead of
 * shown.
 */
#include "kr5/channels/TFormInfoEdit.h"
#include "kr5/core/Session.h"
#include "kr5/core/TSignalSourceState.h"
#include "kr5/siggen/SigGenDataFile.h"
#include "kr5/siggen/TFormOpenSigGenDialog.h"
#include "kr5/siggen/TFormSigGenPanel.h"
#include "kr5/siggen/TFormSigGenUnit.h"
#include "kr5/siggen/TSigGenInfo.h"
#include "platform/dataflow/SampleStage.h"
#include "tests/support/RecordingUiServices.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QByteArray Header = "//\r\n// Kestrion Signal Generator data file, please do not hand-edit.\r\n//\r\n";

// A generator panel whose data files go to a folder of its own.
struct FilePanel {
  // The given folder serves both as the current folder, which the panel may change through the
  // callback, and as the fixed data folder.
  explicit FilePanel(const QString& folder) : folder_(folder) {
    info.GeneratorCount = TSigGenInfo::MaxGenerators;
    info.SamplingRate = 1e8;
    // Load refuses a bandwidth of 0, so the units start from one that a file can bring back.
    for (TSigGenUnitSettings& unit : info.UnitSettings)
      unit.PhaseNoiseBandwidth = 0.02;
    panel = std::make_unique<TFormSigGenPanel>(
        info, nullptr, source, link.Input(), session,
        TFormSigGenPanel::Folders{[this] { return folder_; }, [this](const QString& f) { folder_ = f; }, folder});
  }
  TFormSigGenUnit& unit(int index) { return *panel->Units[static_cast<std::size_t>(index)]; }

  QString folder_;
  TSigGenInfo info;
  TSignalSourceState source;
  kr::SampleStage link;
  Session session;
  // Declared last and so destroyed first, while the settings and the session it was built on still
  // exist.
  std::unique_ptr<TFormSigGenPanel> panel;
};

// Compares the doubles exactly, because a saved file must give back the same bits. A new setting
// has to be added here by hand, or the round trip will not notice its loss.
bool operator==(const TSigGenUnitSettings& a, const TSigGenUnitSettings& b) {
  return a.CoherentEnabled == b.CoherentEnabled && a.Enabled == b.Enabled && a.Expanded == b.Expanded &&
         a.NoiseEnabled == b.NoiseEnabled && a.Amplitude == b.Amplitude && a.Frequency == b.Frequency &&
         a.Phase == b.Phase && a.PhaseNoiseBandwidth == b.PhaseNoiseBandwidth && a.PhaseNoiseSNR == b.PhaseNoiseSNR &&
         a.ThermalNoiseSNR == b.ThermalNoiseSNR && a.WaveformType == b.WaveformType;
}

struct SigGenFile : testing::Test {
  QString folder() const { return QString::fromStdString(temp.path()) + "/"; }
  kr::test::TempFolder temp;
  kr::test::RecordingUiServices ui;
};

// Each setting is moved to a value of its own, so a field that is not saved, or is loaded into the
// wrong place, shows up.
TEST_F(SigGenFile, SaveThenLoadRestoresEverySetting) {
  FilePanel saved(folder());
  TFormSigGenPanel& p = *saved.panel;
  // These are positions in the panel's lists, not sizes: index 2 stands for 4096 samples and,
  // below, index 4 for 12 bits. The file holds the sizes, and Load has to find the positions
  // again.
  p.SetBufferSize(2);
  p.SetSampleWidth(4);
  p.SetSamplingRate(1.2288e8);
  p.HTMLCheckBoxDistortion->click();
  p.SetDistortionCoefficient(2, 0.125);
  p.SetQuantizationState(true);
  TFormSigGenUnit& one = saved.unit(1);
  one.SetWaveformType(2);
  // A third of 1e7 has no finite decimal form, so it comes back equal only if enough digits are
  // written.
  one.SetFrequency(1e7 / 3.0);
  one.SetAmplitude(-3.5);
  one.SetPhase(0.785398163397448);
  one.SetNoiseState(true);
  one.SetThermalSNR(70.1);
  one.SetPhaseSNR(85.25);
  one.SetPhaseNoiseBandwidth(0.0004);
  one.SetEnabledState(true);
  one.SetExpanded(true);
  // This unit is coherent, and its frequency must load as saved even into a unit that was coherent
  // beforehand.
  saved.unit(3).SetFrequency(3e6);
  saved.unit(3).SetCoherentState(true);
  p.SigGenName = "Two tones";
  p.SigGenComment = QStringList{"{\\rtf1 notes", "\\par}"};
  // Given without its extension; Save adds it, and after a load the panel holds the full file name
  // without the folder.
  p.SigGenFileName = "Bank";
  ASSERT_TRUE(p.Save());

  FilePanel loaded(folder());
  loaded.unit(3).SetCoherentState(true); // coherent before the file is read
  ASSERT_TRUE(loaded.panel->Load(folder() + "Bank.SigGen_Data"));
  EXPECT_EQ(loaded.panel->SigGenName, "Two tones");
  EXPECT_EQ(loaded.panel->SigGenFileName, "Bank.SigGen_Data");
  EXPECT_EQ(loaded.panel->SigGenComment, p.SigGenComment);
  EXPECT_EQ(loaded.info.BufferSizeIndex, 2);
  EXPECT_EQ(loaded.info.SampleWidthIndex, 4);
  EXPECT_EQ(loaded.info.SamplingRate, 1.2288e8);
  EXPECT_TRUE(loaded.info.DistortionEnabled);
  EXPECT_TRUE(loaded.panel->HTMLCheckBoxDistortion->isChecked());
  EXPECT_EQ(loaded.info.DistortionCoefficients[2], 0.125);
  EXPECT_TRUE(loaded.info.QuantizationEnabled);
  // Includes the units that were never touched, so a value that leaks from one unit into another
  // is caught.
  for (int u = 0; u < TSigGenInfo::MaxGenerators; ++u)
    EXPECT_TRUE(loaded.info.UnitSettings[u] == saved.info.UnitSettings[u]) << "unit " << u;
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SigGenFile, SavingOverAFileKeepsItAsTheBackup) {
  FilePanel f(folder());
  f.panel->SigGenFileName = "Bank.SigGen_Data";
  f.panel->SigGenName = "first";
  ASSERT_TRUE(f.panel->Save());
  f.panel->SigGenName = "second";
  // The second save finds the first file in place: its content must end up in the backup, and the
  // new content under the old name.
  ASSERT_TRUE(f.panel->Save());
  EXPECT_TRUE(kr::test::readFile(folder() + "Bank.SigGen_Data").contains("second"));
  EXPECT_TRUE(kr::test::readFile(folder() + "Bank.Backup.SigGen_Data").contains("first"));
}

TEST_F(SigGenFile, AFailedSaveIsShown) {
  // The folder does not exist, so the file cannot be created. Save must return false and show
  // exactly one message.
  FilePanel f(folder() + "missing/");
  f.panel->SigGenFileName = "Bank";
  EXPECT_FALSE(f.panel->Save());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.startsWith("Can't save signal generator file"));
}

// The result is what Load returns: true only if the whole file could be applied.
struct LoadCase {
  const char* name;
  QByteArray body;
  bool result;
};

// Both files must end in the same settings: 4096 samples at index 2, 12 bits at index 4 and -6 on
// unit 2. In the second, unit 9 does not exist; Load skips it and goes on, and only the return
// value differs.
TEST_F(SigGenFile, LoadAppliesWhatItCanAndReportsTheRest) {
  const LoadCase cases[] = {
      {"sizes by count and bits",
       "// Signal Generator Buffer Size\r\n4096\r\n// Signal Generator Sample Width\r\n12\r\n"
       "// Signal Generator Unit Amplitude 2\r\n-6\r\n",
       true},
      {"unit 9 in between",
       "// Signal Generator Buffer Size\r\n4096\r\n// Signal Generator Unit Frequency 9\r\n5\r\n"
       "// Signal Generator Sample Width\r\n12\r\n// Signal Generator Unit Amplitude 2\r\n-6\r\n",
       false},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    kr::test::writeFile(folder() + "In.SigGen_Data", Header + c.body);
    FilePanel f(folder());
    EXPECT_EQ(f.panel->Load(folder() + "In.SigGen_Data"), c.result);
    EXPECT_EQ(f.info.BufferSizeIndex, 2);
    EXPECT_EQ(f.info.SampleWidthIndex, 4);
    EXPECT_EQ(f.info.UnitSettings[2].Amplitude, -6.0);
  }
}

// These values are well-formed numbers, so they are refused for what they are and not for how they
// are written. The setting must keep its former value, not fall back to a default.
TEST_F(SigGenFile, LoadRefusesValuesTheGeneratorsCannotUse) {
  const LoadCase cases[] = {
      {"bandwidth 0", "// Signal Generator Unit Phase Noise Bandwidth 1\r\n0\r\n", false},
      {"bandwidth below 0", "// Signal Generator Unit Phase Noise Bandwidth 1\r\n-0.5\r\n", false},
      {"no such buffer size", "// Signal Generator Buffer Size\r\n1000\r\n", false},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    kr::test::writeFile(folder() + "In.SigGen_Data", Header + c.body);
    FilePanel f(folder());
    // A copy, since Load writes into the same info.
    const TSigGenUnitSettings before = f.info.UnitSettings[1];
    const int size = f.info.BufferSizeIndex;
    EXPECT_EQ(f.panel->Load(folder() + "In.SigGen_Data"), c.result);
    EXPECT_TRUE(f.info.UnitSettings[1] == before);
    EXPECT_EQ(f.info.BufferSizeIndex, size);
  }
}

TEST_F(SigGenFile, LoadOfAMissingOrForeignFileChangesNothing) {
  FilePanel f(folder());
  f.panel->SigGenFileName = "Kept";
  EXPECT_FALSE(f.panel->Load(folder() + "None.SigGen_Data"));
  // The second line names another kind of data file, which is enough to refuse it.
  kr::test::writeFile(folder() + "Plot.SigGen_Data", "//\r\n// Kestrion Plot data file, please do not hand-edit.\r\n");
  EXPECT_FALSE(f.panel->Load(folder() + "Plot.SigGen_Data"));
  EXPECT_EQ(f.panel->SigGenFileName, "Kept");
}

// A file of the right kind but of a size no generator file has was held in
// memory whole: it is refused, and the user is told why.
TEST_F(SigGenFile, AFileLargerThanAnyGeneratorFileIsRefused) {
  FilePanel f(folder());
  f.panel->SigGenFileName = "Kept";
  const QString huge = folder() + "Huge.SigGen_Data";
  ASSERT_TRUE(kr::test::writeFile(huge, Header));
  // Grows the file to one byte over the limit. Its header stays valid, so the size is the only
  // ground for refusing it.
  ASSERT_TRUE(QFile::resize(huge, static_cast<qint64>(kMaxSigGenFileBytes) + 1));
  EXPECT_FALSE(f.panel->Load(huge));
  EXPECT_EQ(f.panel->SigGenFileName, "Kept");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, huge + " was not read: larger than 16 MiB.");
}

} // namespace

namespace {

// Answers each modal dialog through the test's hand.
struct ModalHand : kr::test::RecordingUiServices {
  // The returned number is what the panel sees as the dialog's result. With no hand set, a dialog
  // counts as cancelled.
  int ShowModal(QDialog& dialog) override { return hand ? hand(dialog) : QDialog::Rejected; }
  std::function<int(QDialog&)> hand;
};

TEST(SigGenPanelActions, SaveThenLoadThroughTheButtonsBringsBackAChangedUnit) {
  kr::test::TempFolder temp;
  ModalHand ui;
  const QString folder = QString::fromStdString(temp.path()) + "/SigGenData/";
  // The data folder is the temporary root, while the current folder is moved to SigGenData below
  // it. That folder has to be created before saving, as a save into a missing folder fails.
  FilePanel f(QString::fromStdString(temp.path()) + "/");
  f.folder_ = folder;
  QDir().mkpath(folder);
  f.unit(0).SetAmplitude(-10.0);

  ui.hand = [&](QDialog& dialog) {
    // The cast to a reference throws if another dialog comes up, so the test fails instead of
    // filling in the wrong form.
    auto& editor = dynamic_cast<TFormInfoEdit&>(dialog);
    EXPECT_EQ(editor.windowTitle(), "Save Signal Generator Data");
    editor.AdvEditName->setText("Bank one");
    editor.AdvEditDataFile->setText(folder + "Bank1");
    return int(QDialog::Accepted);
  };
  f.panel->ActionSave->trigger();
  ASSERT_TRUE(QFile::exists(folder + "Bank1.SigGen_Data"));

  // Moves the unit away from the saved -10, so that finding -10 again proves the file was read.
  f.unit(0).SetAmplitude(-20.0);
  ui.hand = [&](QDialog& dialog) {
    auto& open = dynamic_cast<TFormOpenSigGenDialog&>(dialog);
    EXPECT_EQ(open.Names, QStringList{"Bank one"});
    // No file is picked first: the dialog selects the only one by itself, so Open can be clicked
    // at once.
    open.AdvGlowButtonOpen->click();
    return open.result();
  };
  f.panel->ActionLoad->trigger();
  EXPECT_EQ(f.info.UnitSettings[0].Amplitude, -10.0);
  EXPECT_EQ(f.panel->SigGenName, "Bank one");

  // Cancelled, the dialog loads nothing.
  f.unit(0).SetAmplitude(-30.0);
  // The file still holds -10, so an amplitude left at -30 shows that cancelling read nothing into
  // the panel.
  ui.hand = [](QDialog& dialog) {
    dynamic_cast<TFormOpenSigGenDialog&>(dialog).AdvGlowButtonCancel->click();
    return int(QDialog::Rejected);
  };
  f.panel->ActionLoad->trigger();
  EXPECT_EQ(f.info.UnitSettings[0].Amplitude, -30.0);
}

} // namespace
