/*
 * Runs hardware scans against a fake board library and checks what they leave behind: the order of
 * library calls, dialogs, status messages, log lines, and the board, DUT and channel records with
 * the selection that points into them. A test describes its boards, hands them over through a
 * FakeBoardSet and calls start(), which creates the board manager and already scans once. Scripted
 * failures are therefore in place before start(). Tests that loop reset the manager at the end of
 * a pass, because a second one cannot exist beside it.
 */
#include "tests/support/HardwareBench.h"

#include "kr5/acquisition/DLLEventTrampoline.h"

#include <functional>

namespace {

class HardwareScan : public HardwareBench {};

// A panel that hears of hardware changes.
struct Listener {
  void Changed() { FakeBoardLibrary::Current()->Mark("hardware changed"); }
};

// Runs one table of good and failing scans through the same checks, so that an early exit from the
// scan cannot leave callbacks off or the panels untold. A failed open or DUT enumeration closes
// the boards and leaves a count of 0, while a failure inside a DUT keeps the board and a count of
// 1.
TEST_F(HardwareScan, EveryPathSwitchesCallbacksOffInstallsBothAndEndsWithOneChangeAndCallbacksOn) {
  struct Case {
    const char* name;
    std::vector<FakeBoard> boards;
    std::function<void(FakeBoardLibrary&)> script;
    std::vector<std::pair<QString, QString>> dialogs; // first and second line of each
    int boardCount;
    std::vector<std::string> closes;
    std::pair<QString, int> message; // shown during the scan; empty: none asked for
    const char* logged;              // a line the board manager logs; null: none asked for
  };
  // The scripted FPGA load fails for both DUTs, so trying the second after the first failed would
  // raise a second dialog where the table expects one.
  FakeBoard twoDUTs = adcBoard();
  twoDUTs.DUTs.push_back(adcBoard().DUTs.front());
  twoDUTs.DUTs.back().Name = "KR9250B";
  FakeBoard unprogrammed = adcBoard("B1");
  // B1 alone is given this text, so finding it in the dialog shows that the error came from the
  // second of the two counted boards and not from B0.
  unprogrammed.LastError = "EEPROM blank";
  const Case cases[] = {
      {"no board", {}, nullptr, {}, 0, {}, {"No hardware found...", 1000}, "KrBoardEnum return BoardCount = 0"},
      {"one board", {adcBoard()}, nullptr, {}, 1, {}, {"New hardware connected...", 500}, "1 board(s) found."},
      {"the second of two boards fails to open",
       {adcBoard("B0"), adcBoard("B1")},
       [](FakeBoardLibrary& library) {
         // Handle 0 opens and handle 1 does not. Both closes are still expected, the one for the
         // board that failed to open included, and the board that did open is not kept.
         library.On<&KrBoardApi::KrBoardOpen>(
             [](KrHandle board, KrString, int32_t*, KrVersionNumber*) -> KrBool { return board == 0; });
       },
       {{"KrBoardOpen failed (board 1/B1)", "FPGA did not configure"}},
       0,
       {"KrBoardClose(0)", "KrBoardClose(1)"},
       {"Loading B1 firmware...", 0},
       "KrBoardOpen failed (board 1/B1)"},
      {"the DUTs of the only board cannot be enumerated",
       {adcBoard("B0")},
       [](FakeBoardLibrary& library) { library.Returns<&KrBoardApi::KrBoardDUTEnum>(0); },
       {{"KrBoardDUTEnum failed (board 0/B0)", "FPGA did not configure"}},
       0,
       {"KrBoardClose(0)"},
       {},
       "KrBoardDUTEnum failed (board 0/B0)"},
      {"the FPGA of the first of two DUTs fails to load",
       {twoDUTs},
       [](FakeBoardLibrary& library) { library.Returns<&KrBoardApi::KrBoardLoadFPGA>(0); },
       {{"KrBoardLoadFPGA (board 0/Kestrion5)", "FPGA did not configure"}},
       1,
       {},
       {"Loading KR9250 FPGA Image...", 0},
       "------------ End of Board ------------"},
      {"a DUT's information cannot be read",
       {adcBoard()},
       [](FakeBoardLibrary& library) { library.Returns<&KrBoardApi::KrBoardReadDUTInfo>(0); },
       {{"KrBoardReadDUTInfo (board 0/Kestrion5, DUT 0)", "FPGA did not configure"}},
       1,
       {},
       {},
       "------------ End of Board ------------"},
      {"the register tabs answer 2, not 1",
       {adcBoard()},
       [](FakeBoardLibrary& library) { library.Returns<&KrBoardApi::KrBoardRegisterTabEnum>(2); },
       {{"KrBoardRegisterTabEnum (board 0/Kestrion5, DUT 0/KR9250)", "FPGA did not configure"}},
       1,
       {},
       {},
       "KrBoardRegisterTabEnum failed on Board 0, Device 0"},
      {"enumeration fails with two boards counted",
       {adcBoard("B0"), unprogrammed},
       [](FakeBoardLibrary& library) {
         // The count is filled in although the call fails. That is what separates this case from
         // the next one, where nothing is counted and the dialog falls back to its default second
         // line.
         library.On<&KrBoardApi::KrBoardEnum>([](KrWord* count, char***, KrVersionNumber*) -> KrBool {
           *count = 2;
           return 0;
         });
       },
       {{"Hardware EEPROM is not programmed.", "EEPROM blank"}},
       0,
       {},
       {},
       "Hardware EEPROM is not programmed."},
      {"enumeration fails with no board counted",
       {},
       [](FakeBoardLibrary& library) { library.Returns<&KrBoardApi::KrBoardEnum>(0); },
       {{"KrBoardEnum call returned 'false'", defaultLine2}},
       0,
       {},
       {},
       "KrBoardEnum call returned 'false'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FakeBoardSet boards(library, c.boards);
    if (c.script)
      c.script(library);
    start();
    // The second scan is the one looked at: a panel is registered by then.
    Listener listener;
    // Registering runs the callback at once and so leaves a mark of its own. The calls are cleared
    // after this line, or the count of changes below would be 2.
    hardware->RegisterHardwareChangedCallback(false, TMethodCallback::Bind<&Listener::Changed>(&listener));
    library.ClearCalls();
    messages.clear();
    shown.clear();
    // The scan inside start() has logged the same lines already, so the log is searched from this
    // point on.
    const qsizetype linesBefore = hardwareLines().size();

    hardware->OpenHardware();

    const std::vector<std::string> calls = library.Calls();
    // Five is the least a scan can make: callbacks off, two installs, the change and callbacks on.
    // Stopping here also keeps calls.size() - 2 from wrapping around on a short list.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "KrEnableCallbacks(0)");
    EXPECT_EQ(calls[1], "KrBoardConfigureGuiChangeCallback()");
    EXPECT_EQ(calls[2], "KrBoardConfigureDllEventCallback()");
    EXPECT_EQ(calls[calls.size() - 2], "hardware changed");
    EXPECT_EQ(calls.back(), "KrEnableCallbacks(1)");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "hardware changed"), 1);
    EXPECT_EQ(library.EventCallback(), &DLLEventCallback);

    // The loop indexes c.dialogs by the position in shown, so a difference in length has to end
    // the test first.
    ASSERT_EQ(shown.size(), c.dialogs.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].line1, c.dialogs[i].first);
      EXPECT_EQ(shown[i].line2, c.dialogs[i].second);
    }
    EXPECT_EQ(hardware->BoardCount, c.boardCount);
    EXPECT_EQ(static_cast<int>(hardware->BoardInfo.size()), c.boardCount);
    EXPECT_EQ(callsOf({"KrBoardClose"}), c.closes);
    if (!c.message.first.isEmpty()) {
      // Text and duration are compared together, anywhere in the list, since other messages may
      // follow before the scan ends.
      EXPECT_NE(std::find(messages.begin(), messages.end(), c.message), messages.end())
          << c.message.first.toStdString();
    }
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), std::make_pair(QString("Searching for hardware..."), 0));
    // The scan ends with an empty text, so no progress message is left standing, even after a
    // failure.
    EXPECT_EQ(messages.back(), std::make_pair(QString(), 0));
    if (c.logged) {
      EXPECT_TRUE(hardwareLines().mid(linesBefore).contains(c.logged)) << c.logged;
    }

    // The binding holds the address of a listener that lives for one pass of the loop, so it is
    // taken out before that object goes.
    hardware->UnRegisterHardwareChangedCallback(TMethodCallback::Bind<&Listener::Changed>(&listener));
    hardware.reset();
  }
}

TEST_F(HardwareScan, AFailedFPGALoadSkipsTheBoardsOtherDUTsButNotTheNextBoard) {
  FakeBoard first = adcBoard("B0");
  first.DUTs.push_back(first.DUTs.front());
  const FakeBoardSet boards(library, {first, adcBoard("B1")});
  // Board 0 fails for whichever DUT is asked for, board 1 loads.
  library.On<&KrBoardApi::KrBoardLoadFPGA>(
      [](KrHandle board, KrHandle, KrString, KrVersionNumber*) -> KrBool { return board == 1; });
  start();
  // The whole list is compared, so a load of DUT 1 on board 0, or a read of DUT information after
  // the failed load, would show up as an extra entry.
  EXPECT_EQ(callsOf({"KrBoardLoadFPGA", "KrBoardReadDUTInfo"}),
            (std::vector<std::string>{"KrBoardLoadFPGA(0, 0, \"\")", "KrBoardLoadFPGA(1, 0, \"\")",
                                      "KrBoardReadDUTInfo(1, 0)"}));
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(hardware->BoardCount, 2);
  // Both boards stay counted, but the DUTs of board 0 add no ADC device. The selection therefore
  // passes over board 0 and lands on BoardInfo[1].
  EXPECT_EQ(hardware->ADCDeviceCount, 1);
  EXPECT_EQ(hardware->SelectedADCBoard, &hardware->BoardInfo[1]);
}

TEST_F(HardwareScan, SelectionTakesTheFirstDUTOfEachKindAndReadsItsChannels) {
  FakeBoard board = adcBoard();
  FakeDUT dac;
  dac.Name = "KR9170";
  dac.ADC = false;
  // Three of these values are looked for again below: 2.5e9 as MaxFrequency, 512 as
  // MinTransferSize and 2 as MaxChannels.
  dac.DacConfigs = {{"DAC A", 16, 1e6, 2.5e9, 512, 8192, 2}};
  // With the DAC in front, the ADC becomes DUT 1, so a selection that simply took DUT 0 for both
  // kinds would fail.
  board.DUTs.insert(board.DUTs.begin(), dac);
  const FakeBoardSet boards(library, {board, adcBoard("Second")});
  start();

  ASSERT_EQ(hardware->BoardCount, 2);
  TBoardInfo& first = hardware->BoardInfo[0];
  ASSERT_EQ(first.DUTInfo.size(), 2u);
  // The selection is compared by address: it has to point into the manager's own records, and a
  // copy with equal fields would not do.
  EXPECT_EQ(hardware->SelectedADCBoard, &first);
  EXPECT_EQ(hardware->SelectedADCDUT, &first.DUTInfo[1]);
  EXPECT_EQ(hardware->SelectedADCChannel, &first.DUTInfo[1].ADCChannelInfo[0]);
  EXPECT_EQ(hardware->SelectedDACBoard, &first);
  EXPECT_EQ(hardware->SelectedDACDUT, &first.DUTInfo[0]);
  EXPECT_EQ(hardware->SelectedDACChannel, &first.DUTInfo[0].DACChannelInfo[0]);
  // Devices are counted over both boards: one ADC on each makes 2, and the DAC on the first makes
  // 1.
  EXPECT_EQ(hardware->ADCDeviceCount, 2);
  EXPECT_EQ(hardware->DACDeviceCount, 1);
  EXPECT_EQ(hardware->DLLVersion.Major, 5u);

  const TDUTInfo& adc = first.DUTInfo[1];
  EXPECT_EQ(adc.Name, "KR9250");
  EXPECT_EQ(adc.Index, 1);
  EXPECT_EQ(adc.Type, 1);
  EXPECT_EQ(adc.ChannelsFound, 2);
  EXPECT_EQ(adc.ChannelCount, 2);
  EXPECT_TRUE(adc.HWHistogram);
  EXPECT_EQ(adc.MaxBinCount, 1024);
  EXPECT_EQ(adc.FirstVisibleTab, -1);
  EXPECT_EQ(adc.DUTVersion.Build, 4u);
  EXPECT_EQ(adc.DUTScriptVersion.Minor, 1u);
  const TADCChannelInfo& pair = adc.ADCChannelInfo[1];
  EXPECT_EQ(pair.Name, "Channels A+B");
  EXPECT_EQ(pair.Index, 1);
  EXPECT_EQ(pair.AcquiredChannels, 2);
  EXPECT_EQ(pair.MinTransferSize, 2048);
  EXPECT_EQ(pair.MaxTransferSize, 32768);
  EXPECT_EQ(pair.DataFormat, 0);
  EXPECT_EQ(pair.SampleWidth, 12);
  EXPECT_TRUE(pair.SamplingFreqChanges);
  EXPECT_EQ(pair.ClockFrequency, 125e6);

  const TDACChannelInfo& dacChannel = first.DUTInfo[0].DACChannelInfo[0];
  EXPECT_EQ(first.DUTInfo[0].Type, 0);
  EXPECT_EQ(dacChannel.Name, "DAC A");
  EXPECT_EQ(dacChannel.MaxChannels, 2);
  EXPECT_EQ(dacChannel.MaxFrequency, 2.5e9);
  EXPECT_EQ(dacChannel.MinTransferSize, 512);

  // Each board's FPGA version lands in its own record.
  EXPECT_EQ(hardware->BoardInfo[1].Name, "Second");
  EXPECT_EQ(hardware->BoardInfo[1].FPGAVersion.Major, 3u);
  EXPECT_EQ(callsOf({"KrBoardLoadFPGA"}).back(), "KrBoardLoadFPGA(1, 0, \"\")");
}

// Reading stops at the bad configuration instead of skipping it. With the bad one at index 1, one
// record is left; with it at index 0, none is, although the configuration after it is good.
TEST_F(HardwareScan, AConfigurationClaimingTooManyChannelsLeavesNoRecordFromItOn) {
  struct Case {
    const char* name;
    std::size_t badConfiguration;
    int channelCount; // records left
    int adcDevices;
  };
  const Case cases[] = {{"the second of two", 1, 1, 1}, {"the first of two", 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeBoardSet boards(library, {adcBoard()});
    boards.Capture(0, 0, c.badConfiguration).num_channels_returned_to_user = 40;
    // The log may hold this line from the pass before, so the check is for one more and not for a
    // total.
    const int errorsBefore = log.count("DUT KR9250, Acquired channels count out of range: 40");
    start();
    const TDUTInfo& dut = hardware->BoardInfo[0].DUTInfo[0];
    EXPECT_EQ(dut.ChannelCount, c.channelCount);
    EXPECT_EQ(static_cast<int>(dut.ADCChannelInfo.size()), c.channelCount);
    EXPECT_EQ(hardware->ADCDeviceCount, c.adcDevices);
    // A DUT without channel records is not selected either, so both pointers are null in the
    // second case.
    EXPECT_EQ(hardware->SelectedADCChannel, c.channelCount > 0 ? &dut.ADCChannelInfo[0] : nullptr);
    EXPECT_EQ(hardware->SelectedADCDUT, c.channelCount > 0 ? &dut : nullptr);
    if (c.channelCount > 0) {
      // 250 MHz belongs to the first configuration; the pair after it runs at 125 MHz in the
      // selection test. The record that is left is thus the right one.
      EXPECT_EQ(dut.ADCChannelInfo[0].ClockFrequency, 250e6);
    }
    EXPECT_EQ(log.count("DUT KR9250, Acquired channels count out of range: 40"), errorsBefore + 1);
    EXPECT_EQ(callsOf({"KrBoardRegisterTabEnum"}).size(), 1u); // the DUT still gets its register tabs
    hardware.reset();
    library.ClearCalls();
  }
}

TEST_F(HardwareScan, ADUTWithoutANameIsLoadedUnderItsBoardsName) {
  // The empty second argument is the DUT's name, so the message has nothing but the board's name
  // to show.
  FakeBoard board = adcBoard("Kestrion5", "");
  const FakeBoardSet boards(library, {board});
  start();
  EXPECT_NE(std::find(messages.begin(), messages.end(), std::make_pair(QString("Loading Kestrion5 FPGA Image..."), 0)),
            messages.end());
}

} // namespace
