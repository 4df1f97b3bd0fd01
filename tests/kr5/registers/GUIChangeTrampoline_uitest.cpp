/*
 * Feeds control changes to the library callback from a worker thread and looks at what a queue
 * hands over on the test's own thread. Bind gives the trampoline its API table, a queue sender and
 * a shared pending counter; after that GUIChangeCallback needs only the change itself. The binding
 * lives behind free functions, so each test ends it with Unbind before its locals go away.
 */
#include "kr5/registers/GUIChangeTrampoline.h"

#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// countEnable gets no context argument, so its count has to live outside the test.
int enables = 0;
KrBool countEnable(KrBool) {
  ++enables;
  return 1;
}

KrControlDefinition level1(KrWord address, KrWord value, KrBitSize width) {
  KrControlDefinition d{};
  d.Type = KrLevel1Register;
  d.Level1Register.Address = address;
  d.Level1Register.Value = value;
  d.Level1Register.DataWidth = width;
  d.Level1Register.AddressWidth = width;
  return d;
}

} // namespace

// Changes reported on the library's worker thread reach the user-interface
// thread in order, as copies with level-1 values masked to their width; the
// library's record is left as it was.
TEST(GUIChangeTrampoline, WorkerChangesArriveInOrderAsMaskedCopies) {
  std::vector<TGUICallbackInfo> received;
  kr::CrossThreadQueue<TGUICallbackInfo> queue([&](TGUICallbackInfo info) { received.push_back(std::move(info)); });
  auto pending = std::make_shared<std::atomic<int>>(0);
  KrBoardApi api;
  api.KrEnableCallbacks = &countEnable;
  gui_change_trampoline::Bind(api, queue.sender(), pending, nullptr);

  // Masking to 8 bits keeps the low byte: 0x1234 arrives as 0x34 and 0x1A5 as 0xA5. At 16 bits
  // 0x12345 becomes 0x2345.
  KrControlDefinition eight = level1(0x1A5, 0x1234, KR_BIT_SIZE_8);
  KrControlDefinition sixteen = level1(0x12345, 0x1A5, KR_BIT_SIZE_16);
  KrControlDefinition odd = level1(0x1A5, 0x1A5, static_cast<KrBitSize>(7));
  char caption[] = "Use PLL";
  KrControlDefinition check{};
  check.Type = KrCheckbox;
  check.CheckBox.Caption = caption;
  std::thread worker([&] {
    EXPECT_EQ(GUIChangeCallback(1, 0, 2, 3, &eight), 1);
    EXPECT_EQ(GUIChangeCallback(1, 0, 2, 4, &sixteen), 1);
    EXPECT_EQ(GUIChangeCallback(1, 0, 2, 5, &odd), 1);
    EXPECT_EQ(GUIChangeCallback(1, 0, 0, 0, &check), 1);
  });
  worker.join();
  EXPECT_EQ(pending->load(), 4);
  // The plain counter can be read here because join has ended the worker; four changes have made
  // eight calls.
  EXPECT_EQ(enables, 8);
  EXPECT_TRUE(received.empty());
  ASSERT_TRUE(kr::test::runUntil([&] { return received.size() == 4; }));
  gui_change_trampoline::Unbind();

  EXPECT_EQ(received[0].ControlDef.Level1Register.Value, 0x34u);
  EXPECT_EQ(received[0].ControlDef.Level1Register.Address, 0xA5u);
  EXPECT_EQ(received[1].ControlDef.Level1Register.Value, 0x1A5u);
  EXPECT_EQ(received[1].ControlDef.Level1Register.Address, 0x2345u);
  EXPECT_EQ(received[2].ControlDef.Level1Register.Value, 0x1A5u); // an unknown width passes unmasked
  EXPECT_EQ(received[1].Sequence, received[0].Sequence + 1);
  EXPECT_EQ(received[3].CaptionText, "Use PLL");
  // The record is packed: its pointer is compared by value, never bound.
  EXPECT_TRUE(received[3].ControlDef.CheckBox.Caption == nullptr);
  EXPECT_EQ(eight.Level1Register.Value, 0x1234u);
}

TEST(GUIChangeTrampoline, AChangeWithNoReceiverIsNotCounted) {
  auto pending = std::make_shared<std::atomic<int>>(0);
  KrBoardApi api;
  {
    // The queue ends with this block while the trampoline keeps its sender, so Queue returns false
    // and the pending count stays 0.
    kr::CrossThreadQueue<TGUICallbackInfo> queue([](TGUICallbackInfo) {});
    gui_change_trampoline::Bind(api, queue.sender(), pending, nullptr);
  }
  KrControlDefinition d = level1(1, 2, KR_BIT_SIZE_8);
  EXPECT_FALSE(gui_change_trampoline::Queue(0, 0, 0, 0, d));
  EXPECT_EQ(pending->load(), 0);
  gui_change_trampoline::Unbind();
  // With nothing bound the callback still answers 1.
  EXPECT_EQ(GUIChangeCallback(0, 0, 0, 0, &d), 1);
}
