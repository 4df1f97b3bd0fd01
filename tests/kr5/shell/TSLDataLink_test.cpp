/*
 * Checks which sample width and sampling rate the data link reports. Its DataSource number picks
 * the generator settings, the selected hardware or the import format, and an override can replace
 * the rate but leaves the width alone. Links are made without arguments, yet they read and change
 * the TData that the fixture has built over a temporary folder. The overriding rate comes from the
 * settings when a link starts and goes back when it ends, and the later tests record the signals a
 * link sends.
 */
#include "kr5/shell/TSLDataLink.h"

#include "kr5/acquisition/TADCChannelInfo.h"
#include "kr5/acquisition/TBoardInfo.h"
#include "kr5/acquisition/TDUTInfo.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/core/Session.h"
#include "kr5/core/TFrequencyUnits.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "tests/support/FakeBoardLibrary.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/RecordingUiServices.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class DataLinkTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    qputenv("KR5_DATA_DIR", folder.path().toUtf8());
    data = std::make_unique<TData>();
    data->SigGenInfo->SamplingRate = 50e6;
    data->SigGenInfo->SampleWidth = 12;
    channel.ClockFrequency = 250e6;
    channel.SampleWidth = 16;
  }
  // TData writes its settings when it is destroyed, so it has to go while the variable still names
  // the temporary folder.
  void TearDown() override {
    data.reset();
    qunsetenv("KR5_DATA_DIR");
  }

  // The three selections change together, but data->Hardware is set either way: false means a
  // board manager with nothing selected, a different case from no manager at all.
  void selectHardware(bool present) {
    hardware.SelectedADCBoard = present ? &board : nullptr;
    hardware.SelectedADCDUT = present ? &dut : nullptr;
    hardware.SelectedADCChannel = present ? &channel : nullptr;
    data->Hardware = &hardware;
  }

  QTemporaryDir folder;
  kr::test::ProgramFolder program;
  // TearDown resets this by hand. Left to the members' reverse destruction order it would go after
  // hardware, to which data->Hardware may still point.
  std::unique_ptr<TData> data;
  // A board manager whose scan found nothing; the tests select by hand.
  FakeBoardLibrary library;
  kr::test::RecordingUiServices ui;
  Session session;
  THardware hardware{library.Table(), session};
  TBoardInfo board;
  TDUTInfo dut;
  TADCChannelInfo channel;
};

TEST_F(DataLinkTest, GettersBySourceOverrideAndHardware) {
  const kr::test::LogCapture log;
  const char* const hwWidthError = "TSLDataLink::GetHWSampleWidth: Selected hardware null";
  const char* const hwRateError = "TSLDataLink::GetHWSamplingRate: Selected hardware null";
  const char* const widthSourceError = "SLDataLink->GetSampleWidth: Unknown DataSource type";
  const char* const rateSourceError = "SLDataLink->GetSamplingRate: Unknown DataSource type";
  // errors lists the messages that must appear exactly once; the others must not appear. With
  // ssADC, the override on and no hardware, the width falls back to 14 while the rate is the
  // overriding 1e6, and both hardware messages are still expected.
  struct Case {
    int source;
    bool overridden;
    bool hardware;
    int width;
    double rate;
    std::vector<const char*> errors;
  };
  const Case cases[] = {
      // generator bank
      {ssSigGen, false, false, 12, 50e6, {}},
      {ssSigGen, true, false, 12, 1e6, {}},
      {ssSigGen, false, true, 12, 50e6, {}},
      // hardware, with and without a selected ADC channel
      {ssADC, false, true, 16, 250e6, {}},
      {ssADC, true, true, 16, 1e6, {}},
      {ssADC, false, false, 14, 100000000.0, {hwWidthError, hwRateError}},
      {ssADC, true, false, 14, 1e6, {hwWidthError, hwRateError}}, // the error is logged even so
      // imported data
      {ssImportedData, false, false, 10, 48000.0, {}},
      {ssImportedData, true, true, 10, 1e6, {}},
      // a source the data link does not know: fall-backs, override not applied
      {5, false, true, 14, 100000000.0, {widthSourceError, rateSourceError}},
      {5, true, true, 14, 100000000.0, {widthSourceError, rateSourceError}},
      {-1, true, false, 14, 100000000.0, {widthSourceError, rateSourceError}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << c.source << " override " << c.overridden << " hardware "
                                    << c.hardware);
    selectHardware(c.hardware);
    TSLDataLink link;
    link.DataSource = c.source;
    link.SetImportSampleWidth(10);
    link.SetImportSamplingRate(48000.0);
    // The rate is stored even in rows with the switch off, so those rows also prove that a stored
    // rate alone changes nothing.
    link.SetOverriddenSamplingRate(1e6);
    link.SetSamplingRateOverridden(c.overridden);
    // The capture runs over all rows, so the text so far is measured and cut off before this row's
    // messages are counted.
    const QString before = log.text();
    EXPECT_EQ(link.GetSampleWidth(), c.width);
    EXPECT_EQ(link.GetSamplingRate(), c.rate);
    const QString logged = log.text().mid(before.size());
    for (const char* error : {hwWidthError, hwRateError, widthSourceError, rateSourceError}) {
      const bool expected = std::find(c.errors.begin(), c.errors.end(), error) != c.errors.end();
      EXPECT_EQ(logged.count(error), expected ? 1 : 0) << error;
    }
  }
}

TEST_F(DataLinkTest, HardwareSelectionMustBeComplete) {
  selectHardware(true);
  // Board and channel stay selected. One missing pointer is enough to lose the channel's 16 bits
  // and 250e6 and get the fall-backs.
  hardware.SelectedADCDUT = nullptr;
  TSLDataLink link;
  EXPECT_EQ(link.GetHWSampleWidth(), 14);
  EXPECT_EQ(link.GetHWSamplingRate(), 100000000.0);

  data->Hardware = nullptr; // no board manager at all
  EXPECT_EQ(link.GetHWSampleWidth(), 14);
  EXPECT_EQ(link.GetHWSamplingRate(), 100000000.0);
}

TEST_F(DataLinkTest, MissingGeneratorSettingsFallBack) {
  const kr::test::LogCapture log;
  // The settings bank is taken out and must be put back. The checks in between are EXPECTs, which
  // do not leave the test on failure, so the last line is reached.
  TSigGenInfo* const bank = std::exchange(data->SigGenInfo, nullptr);
  TSLDataLink link;
  EXPECT_EQ(link.GetSGSampleWidth(), 14);
  EXPECT_EQ(link.GetSGSamplingRate(), 100000000.0);
  EXPECT_EQ(log.count("SLDataLink->GetSGSampleWidth: SigGenInfo NULL"), 1);
  EXPECT_EQ(log.count("SLDataLink->GetSGSamplingRate: SigGenInfo NULL"), 1);
  link.SetOverriddenSamplingRate(2e6);
  link.SetSamplingRateOverridden(true);
  EXPECT_EQ(link.GetSGSamplingRate(), 2e6);
  data->SigGenInfo = bank; // the settings write it at the end
}

TEST_F(DataLinkTest, ImportFormatIsSharedWithTheDataModule) {
  TSLDataLink link;
  link.SetImportSampleWidth(-3); // not validated: stored as given
  link.SetImportSamplingRate(48000.0);
  EXPECT_EQ(link.ImportSampleWidth, -3);
  EXPECT_EQ(data->ImportFileSampleWidth, -3);
  EXPECT_EQ(link.ImportSamplingRate, 48000.0);
  EXPECT_EQ(data->ImportFileSamplingRate, 48000.0);

  link.SetAcquiredChannels(2);
  EXPECT_EQ(link.AcquiredChannels, 2);
}

TEST_F(DataLinkTest, OverridingRateComesFromAndGoesBackToTheSettings) {
  ASSERT_NE(data->Persistence, nullptr);
  // Has to be set before the link is made, since the link takes its rate from here as it starts.
  data->Persistence->OverriddenSamplingRate = 3e6;
  {
    TSLDataLink link;
    EXPECT_EQ(link.OverriddenSamplingRate, 3e6);
    EXPECT_FALSE(link.SamplingRateOverridden); // the switch is never kept
    link.SetOverriddenSamplingRate(7e6);
    // The setter leaves the settings at 3e6; 7e6 reaches them at the closing brace, when the link
    // is destroyed.
    EXPECT_EQ(data->Persistence->OverriddenSamplingRate, 3e6);
  }
  EXPECT_EQ(data->Persistence->OverriddenSamplingRate, 7e6);
}

// Stands outside the fixture because it needs two TData lives over one folder: the first writes
// its settings as its block ends, the second reads them as it starts.
TEST(DataLinkSettings, RateUnitAndImportFormatComeBackAtTheNextStart) {
  QTemporaryDir folder;
  const kr::test::ProgramFolder program;
  qputenv("KR5_DATA_DIR", folder.path().toUtf8());
  {
    TData data;
    data.DataLink->SetOverriddenSamplingRate(5e6);
    data.DataLink->SetSamplingRateOverridden(true);
    data.DataLink->SetImportSamplingRate(48000.0);
    data.FreqUnits->SetFreqUnits(3);
  }
  {
    TData data;
    EXPECT_EQ(data.DataLink->OverriddenSamplingRate, 5e6);
    EXPECT_FALSE(data.DataLink->SamplingRateOverridden);
    EXPECT_EQ(data.ImportFileSamplingRate, 48000.0);
    EXPECT_EQ(data.FreqUnits->CurrentUnit, 3);
    EXPECT_EQ(data.FreqUnits->UnitAbbreviation, "GHz");
  }
  qunsetenv("KR5_DATA_DIR");
}

// Panels with an override check box and a rate edit, listening to the link
// in the order they were made.
struct Panels {
  explicit Panels(TSLDataLink& link) : link(link) {}
  void listen(const std::string& name) {
    // With owner as context, Qt drops both connections when owner is destroyed, so the lambdas do
    // not run with a this that is gone.
    QObject::connect(&link, &TSLDataLink::samplingRateOverrideChanged, &owner,
                     [this, name] { calls.push_back(name + ":switch"); });
    QObject::connect(&link, &TSLDataLink::overriddenSamplingRateChanged, &owner,
                     [this, name] { calls.push_back(name + ":rate"); });
  }
  TSLDataLink& link;
  QObject owner;
  std::vector<std::string> calls;
};

TEST_F(DataLinkTest, OverrideNotifiesInOrderOnlyOnARealChange) {
  TSLDataLink link;
  Panels panels(link);
  panels.listen("a");
  panels.listen("b");

  // Four calls, two changes: the switch goes on once, the repeat and the rate already stored stay
  // silent, and 5e6 counts as long as the starting rate differs from it.
  link.SetSamplingRateOverridden(true);
  link.SetSamplingRateOverridden(true);
  link.SetOverriddenSamplingRate(link.OverriddenSamplingRate);
  link.SetOverriddenSamplingRate(5e6);
  EXPECT_EQ(panels.calls, (std::vector<std::string>{"a:switch", "b:switch", "a:rate", "b:rate"}));

  panels.calls.clear();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  link.SetOverriddenSamplingRate(nan);
  link.SetOverriddenSamplingRate(nan); // NaN never equals the stored NaN
  EXPECT_EQ(panels.calls, (std::vector<std::string>{"a:rate", "b:rate", "a:rate", "b:rate"}));
  EXPECT_TRUE(std::isnan(link.OverriddenSamplingRate));
}

// A panel that goes stops listening; the link outlives its panels and the
// panels may outlive the link.
TEST_F(DataLinkTest, APanelThatGoesHearsNothingMore) {
  // Held by pointer so that it can be destroyed before kept, whose connections are then still in
  // place.
  auto link = std::make_unique<TSLDataLink>();
  {
    Panels gone(*link);
    gone.listen("gone");
    link->SetOverriddenSamplingRate(1.0);
    EXPECT_EQ(gone.calls, (std::vector<std::string>{"gone:rate"}));
  }
  Panels kept(*link);
  kept.listen("kept");
  link->SetSamplingRateOverridden(true);
  link->SetOverriddenSamplingRate(2.0);
  EXPECT_EQ(kept.calls, (std::vector<std::string>{"kept:switch", "kept:rate"}));
  link.reset();
  EXPECT_EQ(kept.calls.size(), 2u);
}

} // namespace
