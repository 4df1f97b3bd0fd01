#include "platform/dataflow/SampleStage.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(SampleStage, ClearedSendFlagStopsTheBlockAndADisabledStageIsBypassed) {
  // A generator chain: raw -> dump -> shape -> cooked, with the middle stages
  // switched on and off per waveform.
  SampleStage raw, dump, shape, cooked;
  raw.Output().Link(dump.Input());
  dump.Output().Link(shape.Input());
  shape.Output().Link(cooked.Input());
  std::vector<std::string> log;
  dump.OnProcessData = [&](const RealBuffer&, RealBuffer&, bool& send) {
    log.push_back("dump");
    send = false;
  };
  dump.OnStart = [&](double) { log.push_back("dump start"); };
  shape.OnProcessData = [&](const RealBuffer& in, RealBuffer& out, bool&) {
    out = RealBuffer(in.Size());
    out.Writable()[0] = in[0] * 10;
  };
  std::vector<double> received;
  cooked.OnProcessData = [&](const RealBuffer& in, RealBuffer&, bool& send) {
    received.push_back(in[0]);
    send = false;
  };
  cooked.OnStart = [&](double rate) { log.push_back("cooked start " + std::to_string(static_cast<int>(rate))); };

  raw.SendData(RealBuffer(std::vector<double>{1}));
  EXPECT_EQ(log, std::vector<std::string>{"dump"});
  EXPECT_TRUE(received.empty()); // the dump stage ended the block

  dump.Enabled = false;
  shape.Enabled = false;
  raw.SendStartCommand(250);
  raw.SendData(RealBuffer(std::vector<double>{2}));
  EXPECT_EQ(received, std::vector<double>{2}); // both bypassed, value unchanged
  EXPECT_EQ(log.back(), "cooked start 250");
  EXPECT_EQ(dump.SamplingRate(), 250.0);

  shape.Enabled = true;
  raw.SendData(RealBuffer(std::vector<double>{3}));
  EXPECT_EQ(received.back(), 30.0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "dump"), 1);
}

} // namespace
