/*
 * Checks how the board manager keeps its list of change callbacks and that it exists once at a
 * time. Panels write their names into the fake library's call list, so the order in which they
 * were told can be read back next to the Session's signal.
 */
#include "tests/support/HardwareBench.h"

#include "kr5/core/Exception.h"

namespace {

class HardwareCore : public HardwareBench {};

struct Panel {
  const char* name;
  void Changed() { FakeBoardLibrary::Current()->Mark(name); }
  void Other() { FakeBoardLibrary::Current()->Mark(std::string(name) + " other"); }
};

TEST_F(HardwareCore, FirstCallbacksRunBeforeTheOthersEachInRegistrationOrderAndTheSessionHearsLast) {
  start();
  QObject::connect(&session, &Session::hardwareChanged, [this] { library.Mark("session"); });
  Panel a{"A"}, b{"B"}, c{"C"}, d{"D"};
  const auto changed = [](Panel& panel) { return TMethodCallback::Bind<&Panel::Changed>(&panel); };
  library.ClearCalls();
  // The flag picks the group: true puts a callback among those that run first, so B and D overtake
  // A although A registered earlier.
  hardware->RegisterHardwareChangedCallback(false, changed(a));
  hardware->RegisterHardwareChangedCallback(true, changed(b));
  hardware->RegisterHardwareChangedCallback(false, changed(c));
  hardware->RegisterHardwareChangedCallback(true, changed(d));
  // Each registration runs its callback once at once.
  EXPECT_EQ(library.Calls(), (std::vector<std::string>{"A", "B", "C", "D"}));

  library.ClearCalls();
  hardware->HardwareChanged();
  EXPECT_EQ(library.Calls(), (std::vector<std::string>{"B", "D", "A", "C", "session"}));

  // Registered twice, it runs twice; unregistering removes the earlier one.
  hardware->RegisterHardwareChangedCallback(true, changed(a));
  hardware->UnRegisterHardwareChangedCallback(changed(a));
  // Another object's method, or another method of the object, is not it.
  Panel e{"E"};
  // Panel e was never registered, so this must leave the list as it is.
  hardware->UnRegisterHardwareChangedCallback(changed(e));
  hardware->UnRegisterHardwareChangedCallback(TMethodCallback::Bind<&Panel::Other>(&b));
  library.ClearCalls();
  hardware->OpenHardware();
  EXPECT_EQ(callsOf({"A", "B", "C", "D", "session"}), (std::vector<std::string>{"B", "D", "A", "C", "session"}));
}

TEST_F(HardwareCore, OneBoardManagerAtATimeAndANewOneOnceItIsGone) {
  start();
  try {
    // The constructor throws, so the first manager has to remain the registered instance.
    RecordingHardware second(library.Table(), session, host);
    ADD_FAILURE() << "a second board manager was made";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Only one instnace of THardware allowed!");
  }
  EXPECT_EQ(THardware::Instance, hardware.get());
  hardware.reset();
  EXPECT_EQ(THardware::Instance, nullptr);
  start();
  EXPECT_EQ(THardware::Instance, hardware.get());
  // Nothing clears the calls in this test, so one shutdown stands for the one manager destroyed;
  // the refused one added none.
  EXPECT_EQ(library.CallsOf("KrShutdown").size(), 1u);
}

} // namespace
