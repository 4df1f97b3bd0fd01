/*
 * Sends sample blocks through the data link of a real TData and checks which calls reach a linked
 * channel. Blocks enter either directly at SLGenericReal or through the Session's blockCaptured
 * signal, and leave as start, data and stop calls that Recorder writes down as text. Channel and
 * data link may be destroyed in either order, so both orders are tested.
 */
#include "kr5/core/Session.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TSLDataLink.h"
#include "platform/dataflow/SampleInput.h"
#include "tests/support/ProgramFolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Recorder : public kr::SampleInput {
public:
  // Keeps a reference, so the log must outlive the recorder and can still be read after it is
  // gone.
  explicit Recorder(std::vector<std::string>& log) : log_(log) {}
  void Start(double rate) override { log_.push_back("start " + std::to_string(static_cast<long>(rate))); }
  void Data(const kr::RealBuffer& block) override { log_.push_back("data " + std::to_string(block.Size())); }
  void Stop() override { log_.push_back("stop"); }

private:
  std::vector<std::string>& log_;
};

class DataLinkSamples : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    qputenv("KR5_DATA_DIR", folder.path().toUtf8());
  }
  void TearDown() override { qunsetenv("KR5_DATA_DIR"); }
  QTemporaryDir folder;
  kr::test::ProgramFolder program;
};

TEST_F(DataLinkSamples, BlocksPassToTheLinkedChannelAndTheEndStopsIt) {
  std::vector<std::string> log;
  Recorder channel(log);
  {
    auto data = std::make_unique<TData>();
    TSLDataLink& link = *data->DataLink;
    EXPECT_TRUE(link.SLGenericReal.Enabled);
    EXPECT_EQ(link.SLGenericReal.Output().LinkCount(), 0u);
    link.SLGenericReal.Output().Link(channel);
    link.SLGenericReal.SendStartCommand(1e6);
    link.SLGenericReal.SendData(kr::RealBuffer(std::vector<double>(1024, 1.0)));
    link.SLGenericReal.SendStopCommand();
  }
  // The second stop comes from destroying the module at the end of the block above, which also
  // unlinks the channel.
  EXPECT_EQ(log, (std::vector<std::string>{"start 1000000", "data 1024", "stop", "stop"}));
  EXPECT_FALSE(channel.Linked());
}

// The data module wires the Session's captured blocks to its data link: the
// hardware becomes the source, the statistics logs may write again, and the
// block goes through as start, data, stop at its rate or the overriding one.
TEST_F(DataLinkSamples, ACapturedBlockOfTheSessionEntersThroughTheDataLink) {
  struct Case {
    const char* name;
    bool overridden;
    const char* start;
  };
  for (const Case& c : {Case{"its own rate", false, "start 2500000"}, Case{"overridden", true, "start 1000000"}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    Recorder channel(log);
    auto data = std::make_unique<TData>();
    TSLDataLink& link = *data->DataLink;
    link.SLGenericReal.Output().Link(channel);
    // Source and statistics flag start at the opposite of what is expected, so the checks below
    // prove that the block changed them.
    link.DataSource = ssSigGen;
    link.OverriddenSamplingRate = 1e6;
    link.SetSamplingRateOverridden(c.overridden);
    data->FFTStatsLogged = true;
    // The overriding rate is set in both cases but counts only when switched on; otherwise the
    // block's own 2500000 is used. The log is checked straight after the signal, so delivery has
    // to be immediate.
    emit data->AppSession->blockCaptured(kr::RealBuffer(std::vector<double>(3, 0.5)), 2.5e6);
    EXPECT_EQ(log, (std::vector<std::string>{c.start, "data 3", "stop"}));
    EXPECT_EQ(link.DataSource, ssADC);
    EXPECT_FALSE(data->FFTStatsLogged);
  }
}

TEST_F(DataLinkSamples, AChannelGoneBeforeTheDataLinkIsNotCalled) {
  std::vector<std::string> log;
  auto data = std::make_unique<TData>();
  {
    // The recorder dies at the end of this block while still linked, and its destruction must
    // remove the link.
    Recorder channel(log);
    data->DataLink->SLGenericReal.Output().Link(channel);
  }
  data.reset(); // sends the final stop to nobody
  EXPECT_TRUE(log.empty());
}

} // namespace
