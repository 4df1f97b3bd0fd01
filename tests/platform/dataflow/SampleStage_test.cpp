#include "platform/dataflow/SampleStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kr;

namespace {

// A chain of three stages as a channel builds one: raw (offsets the block),
// stats (reads it) and display (ends the chain).
TEST(SampleStage, ChainRunsInsideTheSendAndStagesShapeTheBlock) {
  SampleStage raw, stats, display;
  raw.Output().Link(stats.Input());
  stats.Output().Link(display.Input());
  std::vector<std::string> log;
  std::vector<double> shown;
  RealBuffer sent(std::vector<double>{-2, 0, 1});
  raw.OnProcessData = [&](const RealBuffer& in, RealBuffer& out, bool&) {
    EXPECT_TRUE(out.SharesWith(in));
    for (double& v : out.Writable())
      v += 2;
  };
  stats.OnProcessData = [&](const RealBuffer& in, RealBuffer& out, bool&) {
    EXPECT_TRUE(out.SharesWith(in)); // passed on untouched, no copy
    log.push_back("stats " + std::to_string(in.Size()));
  };
  display.OnStart = [&](double rate) { log.push_back("start " + std::to_string(static_cast<int>(rate))); };
  display.OnProcessData = [&](const RealBuffer& in, RealBuffer&, bool& send) {
    shown.assign(in.Values().begin(), in.Values().end());
    send = false;
  };
  display.OnStop = [&] { log.push_back("stop"); };
  raw.SendStartCommand(48000);
  raw.SendData(sent);
  raw.SendStopCommand();
  EXPECT_EQ(log, (std::vector<std::string>{"start 48000", "stats 3", "stop"}));
  EXPECT_EQ(shown, (std::vector<double>{0, 2, 3}));
  EXPECT_EQ(sent[0], -2.0); // the sender's block is its own
  EXPECT_EQ(display.SamplingRate(), 48000.0);
}

TEST(SampleStage, ClearedSendFlagAndDisabledStageStopTheBlock) {
  SampleStage first, second;
  first.Output().Link(second.Input());
  int reached = 0;
  second.OnProcessData = [&](const RealBuffer&, RealBuffer&, bool&) { ++reached; };
  first.OnProcessData = [](const RealBuffer&, RealBuffer&, bool& send) { send = false; };
  first.SendData(RealBuffer(std::vector<double>{1}));
  EXPECT_EQ(reached, 0);
  first.OnProcessData = nullptr;
  first.SendData(RealBuffer(std::vector<double>{1}));
  EXPECT_EQ(reached, 1);
  second.Enabled = false;
  first.SendData(RealBuffer(std::vector<double>{1}));
  EXPECT_EQ(reached, 1);
}

} // namespace
