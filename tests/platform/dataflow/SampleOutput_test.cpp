/*
 * Links recording inputs to a sample output and compares the shared log with the expected order of
 * start, data and stop calls. Since every input writes to the same log, the order across inputs is
 * checked as well as what each one received. Hooks let an input stop the source or change the
 * links while a send is still running, which tests reentrancy. The last tests cover the buffers
 * that carry the blocks: copies share their values until one of them is written or resized.
 */
#include "platform/dataflow/RealBuffer.h"
#include "platform/dataflow/SampleInput.h"
#include "platform/dataflow/SampleOutput.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

using namespace kr;

namespace {

// Records what reaches it as "name:start(rate)", "name:data(first)", "name:stop".
class RecordingInput : public SampleInput {
public:
  // The log is held by reference, so it must outlive the input; the tests declare it first.
  RecordingInput(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void Start(double rate) override { log_.push_back(name_ + ":start(" + std::to_string(static_cast<int>(rate)) + ")"); }
  void Data(const RealBuffer& block) override {
    // An empty block is logged as -1, which avoids reading a first element it doesn't have.
    log_.push_back(name_ + ":data(" + std::to_string(static_cast<int>(block.Empty() ? -1 : block[0])) + ")");
    // The hook runs after the entry is logged, so whatever it triggers appears behind this call in
    // the log.
    if (onData)
      onData();
  }
  void Stop() override {
    log_.push_back(name_ + ":stop");
    if (onStop)
      onStop();
  }
  std::function<void()> onData;
  std::function<void()> onStop;

private:
  std::string name_;
  std::vector<std::string>& log_;
};

RealBuffer block(double first) { return RealBuffer(std::vector<double>{first, 0.0}); }

TEST(SampleOutput, FeedsEveryInputEveryBlockInOrder) {
  std::vector<std::string> log;
  RecordingInput a("a", log), b("b", log), c("c", log);
  SampleOutput out;
  out.Link(a);
  out.Link(b);
  out.Link(c);
  out.Link(b); // once only
  out.SendStart(1000);
  out.SendData(block(1));
  out.SendData(block(2));
  out.SendStop();
  const std::vector<std::string> expected{"a:start(1000)", "b:start(1000)", "c:start(1000)", "a:data(1)",
                                          "b:data(1)",     "c:data(1)",     "a:data(2)",     "b:data(2)",
                                          "c:data(2)",     "a:stop",        "b:stop",        "c:stop"};
  EXPECT_EQ(log, expected);
}

TEST(SampleOutput, StopDuringABlockEndsThatBlock) {
  std::vector<std::string> log;
  RecordingInput a("a", log), b("b", log), c("c", log);
  SampleOutput out;
  out.Link(a);
  out.Link(b);
  out.Link(c);
  // The second input stops the source while the block is on its way.
  b.onData = [&] { out.SendStop(); };
  // The stop runs nested inside b's Data call, so all three stops are logged before SendData
  // returns. c gets the stop but must not get block 7 after it.
  out.SendData(block(7));
  const std::vector<std::string> expected{"a:data(7)", "b:data(7)", "a:stop", "b:stop", "c:stop"};
  EXPECT_EQ(log, expected);
}

TEST(SampleOutput, StopReachesEachInputOnceWhileLinksChange) {
  std::vector<std::string> log;
  RecordingInput a("a", log), b("b", log), late("late", log);
  // Held by pointer so that b's hook can destroy it in the middle of the stop pass.
  auto c = std::make_unique<RecordingInput>("c", log);
  SampleOutput out;
  out.Link(a);
  out.Link(b);
  out.Link(*c);
  // Stopping, a unlinks itself and links another input, b destroys c.
  a.onStop = [&] {
    out.Unlink(a);
    out.Link(late);
  };
  b.onStop = [&] { c.reset(); };
  out.SendStop();
  // c is gone before its turn comes, so the pass must not touch it, and late was linked after the
  // pass began, so it isn't told to stop.
  const std::vector<std::string> expected{"a:stop", "b:stop"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(out.LinkCount(), 2u); // b and late
  EXPECT_TRUE(out.IsLinked(late));
}

TEST(SampleOutput, LinksEndWithEitherSide) {
  std::vector<std::string> log;
  RecordingInput kept("kept", log);
  {
    // Here the output goes first and must clear the link on the input's side; below, the input
    // goes first and must leave the output's list, or SendData would call a destroyed object.
    SampleOutput out;
    out.Link(kept);
    EXPECT_TRUE(kept.Linked());
  }
  EXPECT_FALSE(kept.Linked());
  SampleOutput out;
  {
    RecordingInput gone("gone", log);
    out.Link(gone);
  }
  EXPECT_EQ(out.LinkCount(), 0u);
  out.SendData(block(1));
  EXPECT_TRUE(log.empty());
}

TEST(RealBuffer, WritingNeverChangesASharedBlock) {
  RealBuffer a(std::vector<double>{1, 2, 3});
  RealBuffer b = a;
  EXPECT_TRUE(b.SharesWith(a));
  // Asking for write access separates b from a before the assignment, so the 9 lands in b's own
  // copy.
  b.Writable()[0] = 9;
  EXPECT_FALSE(b.SharesWith(a));
  EXPECT_EQ(a[0], 1.0);
  EXPECT_EQ(b[0], 9.0);
  b.Resize(5);
  EXPECT_EQ(b.Size(), 5u);
  EXPECT_EQ(b[4], 0.0);
  EXPECT_EQ(a.Size(), 3u);
}

TEST(RealBuffer, ResizingASharedBlockKeepsTheOtherWhole) {
  struct Case {
    std::size_t size;
    std::vector<double> expected;
  };
  // The sizes shrink, keep, grow and empty the block. Even at 3, where no value changes, b must
  // stop sharing with a; growing to 5 fills the new places with zeros.
  for (const Case& c : {Case{2, {1, 2}}, Case{3, {1, 2, 3}}, Case{5, {1, 2, 3, 0, 0}}, Case{0, {}}}) {
    SCOPED_TRACE(c.size);
    const RealBuffer a(std::vector<double>{1, 2, 3});
    RealBuffer b = a;
    b.Resize(c.size);
    EXPECT_FALSE(b.SharesWith(a));
    const std::span<const double> values = b.Values();
    EXPECT_EQ(std::vector<double>(values.begin(), values.end()), c.expected);
    const std::span<const double> original = a.Values();
    EXPECT_EQ(std::vector<double>(original.begin(), original.end()), (std::vector<double>{1, 2, 3}));
  }
}

} // namespace
