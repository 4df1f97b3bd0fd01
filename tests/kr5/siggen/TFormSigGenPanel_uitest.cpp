#include "kr5/core/DumpNumericData.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/Session.h"
#include "kr5/core/TFrequencyUnits.h"
#include "kr5/core/TSignalSourceState.h"
#include "kr5/siggen/TFormSigGenPanel.h"
#include "kr5/siggen/TFormSigGenUnit.h"
#include "kr5/siggen/TSigGenInfo.h"
#include "kr5/siggen/TSigGenUnitSettings.h"
#include "platform/dataflow/SampleInput.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingUiServices.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// What reached the data link: the frame and the samples.
struct RecordingInput : kr::SampleInput {
  void Start(double rate) override { events.push_back("start " + std::to_string(static_cast<long long>(rate))); }
  void Data(const kr::RealBuffer& block) override {
    events.push_back("data");
    last = std::vector<double>(block.Values().begin(), block.Values().end());
  }
  void Stop() override { events.push_back("stop"); }
  std::vector<std::string> events;
  std::vector<double> last;
};

struct Bank {
  Bank() {
    info.GeneratorCount = TSigGenInfo::MaxGenerators;
    info.SamplingRate = 1e8;
    info.SampleWidthIndex = 2; // 10 bits
    info.BufferSizeIndex = 0;  // 1 K
    info.QuantizationEnabled = true;
    info.DistortionCoefficients[1] = 1.0;
    info.UnitSettings[0] = {.Enabled = true, .Amplitude = 0.0, .PhaseNoiseBandwidth = 0.02, .WaveformType = 6};
  }
  TSigGenInfo info;
  TSignalSourceState source;
  RecordingInput link;
  Session session;
};

TEST(TFormSigGenPanel, StartSendsOneFramedBlockOfTheBanksCodes) {
  Bank b;
  TFormSigGenPanel panel(b.info, nullptr, b.source, b.link, b.session);
  panel.SetSelected(true);
  panel.SetBufferSize(1); // 2 K: applies at the next start
  panel.Start();
  EXPECT_EQ(b.link.events, (std::vector<std::string>{"start 100000000", "data", "stop"}));
  ASSERT_EQ(b.link.last.size(), 2048u);
  for (const double code : b.link.last)
    ASSERT_EQ(code, 1023);
  EXPECT_EQ(b.source.DataSource, ssSigGen);
}

TEST(TFormSigGenPanel, SelectingWithEveryRowDisabledEnablesTheFirst) {
  Bank b;
  b.info.UnitSettings[0].Enabled = false;
  TFormSigGenPanel panel(b.info, nullptr, b.source, b.link, b.session);
  int announced = -1;
  QObject::connect(&b.session, &Session::signalSourceChanged, [&](int kind) { announced = kind; });
  panel.SetSelected(true);
  EXPECT_EQ(panel.GetEnabledSGCount(), 1);
  EXPECT_TRUE(b.info.UnitSettings[0].Expanded);
  EXPECT_EQ(announced, ssSigGen);
  EXPECT_TRUE(panel.RadioButtonSelect->isChecked());
}

TEST(TFormSigGenPanel, OutOfRangeIndicesSelectTheFirstItem) {
  Bank b;
  TFormSigGenPanel panel(b.info, nullptr, b.source, b.link, b.session);
  for (const int index : {13, -1}) {
    panel.SetSampleWidth(index);
    EXPECT_EQ(b.info.SampleWidthIndex, 0);
    EXPECT_EQ(b.info.SampleWidth, 8);
  }
}

TEST(TFormSigGenPanel, ABandwidthOfZeroIsRefusedAndTheRecordKept) {
  Bank b;
  TFormSigGenPanel panel(b.info, nullptr, b.source, b.link, b.session);
  TFormSigGenUnit& row = *panel.Units[0];
  row.AdvEditPhaseNoiseBandwidth->setText("0");
  row.AdvEditPhaseNoiseBandwidthExit();
  EXPECT_DOUBLE_EQ(b.info.UnitSettings[0].PhaseNoiseBandwidth, 0.02);
}

} // namespace

namespace {

// Only while the numeric dump switch is on: each enabled unit's block and the
// panel's block, each in a file of its own with a time stamp in front.
TEST(TFormSigGenPanel, StartDumpsTheEnabledUnitsAndThePanelBlockWhileTheSwitchIsOn) {
  const kr::test::LogCapture log;
  {
    QFile config(FormCodeSite->ConfigFileName());
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[Objects]\r\nTFormSigGenPanel=1\r\nTFormSigGenUnit=1\r\n");
  }
  kr::test::TempFolder folder;
  const QString dumps = QString::fromStdString(folder.path()) + "/";
  setNumericDumpFolder(&dumps);
  Bank b;
  b.info.UnitSettings[2] = {.Enabled = true, .Amplitude = -6.0, .Frequency = 1e6};
  TFormSigGenPanel panel(b.info, nullptr, b.source, b.link, b.session);
  panel.SetSelected(true);
  panel.Start();
  EXPECT_TRUE(QDir(dumps).entryList(QDir::Files).isEmpty());

  DumpNumericData = true;
  panel.Start();
  DumpNumericData = false;
  setNumericDumpFolder(nullptr);
  QStringList files = QDir(dumps).entryList(QDir::Files, QDir::Name);
  ASSERT_EQ(files.size(), 3) << files.join(' ').toStdString();
  std::sort(files.begin(), files.end(), [](const QString& a, const QString& c) { return a.mid(20) < c.mid(20); });
  const QStringList names{"SignalGeneratorPanel_Cooked_Data.txt", "SignalGenerator_1_Cooked_Data.txt",
                          "SignalGenerator_3_Cooked_Data.txt"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i].toStdString());
    EXPECT_TRUE(QRegularExpression("^\\d{8}_\\d{6}_\\d{3}_" + QRegularExpression::escape(names[i]) + "$")
                    .match(files[i])
                    .hasMatch())
        << files[i].toStdString();
    EXPECT_EQ(kr::test::readFile(dumps + files[i]).count('\n'), 1024);
  }
  // The panel's file holds the codes that went to the data link.
  EXPECT_TRUE(kr::test::readFile(dumps + files[0])
                  .startsWith(QByteArray::number(b.link.last[0], 'f', 12).rightJustified(20) + "\r\n"));
  // The unit's file holds its own generator's samples: 1.0 for the DC row.
  EXPECT_TRUE(kr::test::readFile(dumps + files[1]).startsWith("      1.000000000000\r\n"));

  EXPECT_EQ(log.count("SigGenPanel is selected"), 1);
  // Logged when the row is made and again when the bank is selected.
  EXPECT_EQ(log.count("SigGen # 1 enabled"), 2);
  EXPECT_EQ(log.count("SigGen # 3 enabled"), 2);
  EXPECT_EQ(log.count("Start, SG # 3"), 2);
  EXPECT_EQ(log.count("SetEnabledState, SG # 3, true"), 1);
}

TEST(TFormSigGenPanel, SwitchingARowTellsHowManyGeneratorsAreOn) {
  Bank b;
  TFormSigGenPanel panel(b.info, nullptr, b.source, b.link, b.session);
  panel.SetSelected(true);
  std::vector<int> counts;
  QObject::connect(&b.session, &Session::generatorEnableChanged, [&](int count) { counts.push_back(count); });
  panel.Units[1]->SetEnabledState(true);
  panel.Units[0]->SetEnabledState(false);
  panel.Units[1]->SetEnabledState(false);
  EXPECT_EQ(counts, (std::vector<int>{2, 1, 0}));
}

// A screen reader toggles a switch without clicking it: each switch of a
// row does what a click does, its record and what depends on it follow.
TEST(TFormSigGenPanel, RowSwitchesToggleThroughAccessibility) {
  const struct {
    const char* name;
    QCheckBox* TFormSigGenUnit::*box;
    bool TSigGenUnitSettings::*field;
  } cases[] = {
      {"enable", &TFormSigGenUnit::HTMLCheckBoxSigGenEnable, &TSigGenUnitSettings::Enabled},
      {"coherent", &TFormSigGenUnit::HTMLCheckBoxCoherent, &TSigGenUnitSettings::CoherentEnabled},
      {"noise", &TFormSigGenUnit::HTMLCheckBoxNoise, &TSigGenUnitSettings::NoiseEnabled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bank b;
    // 1 MHz, not a whole number of cycles in the 1 K block.
    b.info.UnitSettings[1].Frequency = 1e6;
    TFormSigGenPanel panel(b.info, nullptr, b.source, b.link, b.session);
    panel.SetSelected(true);
    TFormSigGenUnit& unit = *panel.Units[1];
    const TSigGenUnitSettings& record = b.info.UnitSettings[1];
    std::vector<int> generatorsOn;
    QObject::connect(&b.session, &Session::generatorEnableChanged, [&](int count) { generatorsOn.push_back(count); });
    ASSERT_FALSE(record.*c.field);
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(unit.*c.box);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->actionInterface(), nullptr);
    for (const bool on : {true, false}) {
      box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
      EXPECT_EQ((unit.*c.box)->isChecked(), on);
      EXPECT_EQ(record.*c.field, on);
      if (c.box == &TFormSigGenUnit::HTMLCheckBoxNoise) {
        EXPECT_EQ(unit.AdvEditThermalSNR->isEnabled(), on);
      }
      if (c.box == &TFormSigGenUnit::HTMLCheckBoxCoherent) {
        EXPECT_EQ(unit.GetFrequency() != 1e6, on) << unit.GetFrequency();
      }
    }
    if (c.box == &TFormSigGenUnit::HTMLCheckBoxSigGenEnable) {
      EXPECT_EQ(generatorsOn, (std::vector<int>{2, 1}));
    }
  }
}

auto fields(const TSigGenUnitSettings& s) {
  return std::tuple(s.Enabled, s.NoiseEnabled, s.Amplitude, s.Frequency, s.Phase, s.PhaseNoiseBandwidth,
                    s.PhaseNoiseSNR, s.ThermalNoiseSNR, s.WaveformType);
}

// A value typed into a row and refused: the user is told what the edit takes,
// the record and the block keep the value in force, the edit shows it again
// and holds the focus; a value in range is taken.
TEST(TFormSigGenPanel, TypedValuesOutOfRangeAreRefusedAtEntry) {
  struct Case {
    const char* name;
    QLineEdit* TFormSigGenUnit::*edit;
    const char* typed;
    bool refused;
  };
  const Case cases[] = {
      {"a frequency of text", &TFormSigGenUnit::AdvEditFrequency, "abc", true},
      {"a frequency above Nyquist", &TFormSigGenUnit::AdvEditFrequency, "6e7", true},
      {"a frequency below Nyquist", &TFormSigGenUnit::AdvEditFrequency, "2e7", false},
      {"an amplitude far beyond full scale", &TFormSigGenUnit::AdvEditAmplitude, "1e308", true},
      {"an amplitude above full scale", &TFormSigGenUnit::AdvEditAmplitude, "+200", true},
      {"an amplitude below full scale", &TFormSigGenUnit::AdvEditAmplitude, "-6", false},
      {"a phase of text", &TFormSigGenUnit::AdvEditPhase, "abc", true},
      {"a thermal SNR overflowing the noise", &TFormSigGenUnit::AdvEditThermalSNR, "-1e308", true},
      {"a phase SNR of text", &TFormSigGenUnit::AdvEditPhaseSNR, "x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bank b;
    b.info.UnitSettings[0] = {.Enabled = true,
                              .Expanded = true,
                              .NoiseEnabled = true,
                              .Amplitude = -1.0,
                              .Frequency = 1e6,
                              .PhaseNoiseBandwidth = 0.02,
                              .PhaseNoiseSNR = 100.0,
                              .ThermalNoiseSNR = 100.0,
                              .WaveformType = 0};
    kr::test::RecordingUiServices ui;
    TFormSigGenPanel panel(b.info, nullptr, b.source, b.link, b.session);
    panel.resize(260, 1200);
    panel.show();
    TFormSigGenUnit& row = *panel.Units[0];
    QLineEdit* edit = row.*c.edit;
    const TSigGenUnitSettings before = b.info.UnitSettings[0];
    const QString shown = edit->text();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, c.typed);
    QTest::keyClick(edit, Qt::Key_Return);
    if (!c.refused) {
      EXPECT_TRUE(ui.boxes.empty());
      EXPECT_NE(edit->text(), shown);
      continue;
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith("The ")) << ui.boxes[0].text.toStdString();
    EXPECT_EQ(ui.boxes[0].caption, "Value out of range");
    EXPECT_EQ(edit->text(), shown);
    EXPECT_EQ(edit->selectedText(), shown);
    EXPECT_EQ(fields(b.info.UnitSettings[0]), fields(before));
    EXPECT_EQ(row.GetFrequency(), 1e6);
    panel.SetSelected(true);
    EXPECT_TRUE(panel.Start());
    EXPECT_EQ(ui.boxes.size(), 1u);
  }
}

// The generators' sampling rate typed in MHz: a rate that is no positive
// number, in MHz or once in hertz, is refused with what the edit takes; the
// rate in force stays and is shown again.
TEST(TFormSigGenPanel, TypedSamplingRatesOutOfRangeAreRefusedAtEntry) {
  const struct {
    const char* typed;
    double taken; // Hz; 0: refused
  } cases[] = {{"abc", 0.0}, {"0", 0.0}, {"-5", 0.0}, {"1e308", 0.0}, {"50", 5e7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Bank b;
    TFrequencyUnits units(2);
    kr::test::RecordingUiServices ui;
    TFormSigGenPanel panel(b.info, &units, b.source, b.link, b.session);
    panel.SetSelected(true);
    panel.resize(260, 1200);
    panel.show();
    QLineEdit& edit = *panel.AdvEditSamplingRate;
    const QString shown = edit.text();
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, c.typed);
    QTest::keyClick(&edit, Qt::Key_Return);
    if (c.taken > 0) {
      EXPECT_TRUE(ui.boxes.empty());
      EXPECT_EQ(b.info.SamplingRate, c.taken);
      continue;
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "The sampling rate must be a number above 0 MHz.");
    EXPECT_EQ(ui.boxes[0].caption, "Value out of range");
    EXPECT_EQ(b.info.SamplingRate, 1e8);
    EXPECT_EQ(edit.text(), shown);
    EXPECT_EQ(panel.GetSamplingRate(), 1e8);
  }
}

// A screen reader hears the unit an edit takes: the frequency and sampling
// rate edits are named by their hints, which follow the unit chosen.
TEST(TFormSigGenPanel, TheFrequencyEditsAreNamedByTheUnitTheyTake) {
  Bank b;
  TFrequencyUnits units(2);
  TFormSigGenPanel panel(b.info, &units, b.source, b.link, b.session);
  for (const auto& [unit, name] : {std::pair{2, "Megahertz"}, std::pair{1, "Kilohertz"}}) {
    SCOPED_TRACE(name);
    units.SetFreqUnits(unit);
    panel.SetFreqUnits();
    panel.Units[0]->SetFreqUnits();
    EXPECT_EQ(panel.AdvEditSamplingRate->accessibleName(), QStringLiteral("Enter sampling rate in %1.").arg(name));
    EXPECT_EQ(panel.Units[0]->AdvEditFrequency->accessibleName(), QStringLiteral("Enter frequency in %1").arg(name));
  }
}

// The noise switch is reached by Tab from the phase, like every other
// control of the row.
TEST(TFormSigGenPanel, TabReachesTheNoiseSwitch) {
  Bank b;
  b.info.UnitSettings[0].Expanded = true;
  TFormSigGenPanel panel(b.info, nullptr, b.source, b.link, b.session);
  panel.resize(260, 1200);
  panel.show();
  QApplication::setActiveWindow(&panel);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  TFormSigGenUnit& row = *panel.Units[0];
  row.AdvEditPhase->setFocus(Qt::TabFocusReason);
  QTest::keyClick(row.AdvEditPhase, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), row.HTMLCheckBoxNoise)
      << QApplication::focusWidget()->metaObject()->className() << " "
      << QApplication::focusWidget()->accessibleName().toStdString();
  QTest::keyClick(row.HTMLCheckBoxNoise, Qt::Key_Space);
  EXPECT_TRUE(b.info.UnitSettings[0].NoiseEnabled);
  EXPECT_TRUE(row.AdvEditThermalSNR->isEnabled());
}

// Settings the generators cannot produce: the reason is shown once, no block
// leaves, a continuous run is told to end, and the bank recovers once the
// setting is put right.
TEST(TFormSigGenPanel, ASettingThatCannotBeGeneratedIsShownOnceAndSendsNoBlock) {
  struct Case {
    const char* name;
    int waveformType; // the row's combo index
    bool changeBufferSize;
  };
  for (const Case& c : {Case{"square at half the rate, then a new buffer size", 2, true},
                        Case{"square at half the rate", 2, false}, Case{"sine at half the rate", 0, false}}) {
    SCOPED_TRACE(c.name);
    Bank b;
    kr::test::RecordingUiServices ui;
    TFormSigGenPanel panel(b.info, nullptr, b.source, b.link, b.session);
    panel.SetSelected(true);
    panel.Units[0]->SetWaveformType(c.waveformType);
    panel.Units[0]->SetFrequency(5e7);
    if (c.changeBufferSize)
      panel.SetBufferSize(1);
    int ended = 0;
    QObject::connect(&b.session, &Session::continuousCaptureEnded, [&] { ++ended; });
    EXPECT_FALSE(panel.Start());
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(b.link.events.empty());
    panel.Units[0]->SetFrequency(1e6);
    EXPECT_TRUE(panel.Start());
    EXPECT_EQ(b.link.events, (std::vector<std::string>{"start 100000000", "data", "stop"}));
    EXPECT_EQ(b.link.last.size(), c.changeBufferSize ? 2048u : 1024u);
    EXPECT_EQ(ui.boxes.size(), 1u);
  }
}

// The captions as a user reaches them: a click on the bank's caption selects
// it, a double click on a row's caption shows or hides its controls, and the
// row's caption follows its frequency.
TEST(TFormSigGenPanel, TheCaptionsSelectTheBankFoldARowAndShowItsFrequency) {
  Bank b;
  TFormSigGenPanel panel(b.info, nullptr, b.source, b.link, b.session);
  panel.show();
  ASSERT_FALSE(panel.SelectedAsSource);
  QTest::mouseClick(panel.LabelSGPanelCaption, Qt::LeftButton);
  EXPECT_TRUE(panel.SelectedAsSource);
  EXPECT_TRUE(panel.RadioButtonSelect->isChecked());

  TFormSigGenUnit& row = *panel.Units[0];
  for (QLabel* caption : {row.LabelSGCaption, row.LabelCaptionFrequency}) {
    const bool expanded = row.GetExpanded();
    QTest::mouseDClick(caption, Qt::LeftButton);
    EXPECT_NE(row.GetExpanded(), expanded);
  }
  row.SetFrequency(750);
  EXPECT_EQ(row.LabelCaptionFrequency->text(), "750 Hz");
}

} // namespace
