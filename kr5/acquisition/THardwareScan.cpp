/*
 * Finds the boards, opens each one, and fills BoardInfo with their devices, channels and register
 * tabs. OpenHardware enumerates the boards, scanBoard opens one and lists its devices, and scanDUT
 * loads a device's FPGA image, reads its channels and builds its tabs. Failures differ in reach: a
 * board that cannot be opened or enumerated closes everything, while a failing device only ends
 * the scan of its own board. Each vector is sized before its elements are scanned, because the
 * selections and the register tabs are given addresses inside them.
 */
#include "kr5/acquisition/THardware.h"

#include "kr5/acquisition/DLLEventTrampoline.h"
#include "kr5/acquisition/THardwareBusyScope.h"

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TSetCursor.h"

#include <QString>

namespace {

// The largest number of channels one configuration may report.
constexpr int MaxChannelsPerConfiguration = 32;

// A text of the library, taken by value: the records that hold text
// pointers are packed, so their fields may sit off the pointers' alignment.
QString text(const char* libraryText) { return libraryText ? QString::fromLocal8Bit(libraryText) : QString(); }

// The i-th text of a library array; empty when the library gave none.
QString textAt(char** texts, std::size_t i) { return texts ? text(texts[i]) : QString(); }

} // namespace

// Runs a whole scan from a clean start and reports every outcome through HardwareChanged. Events
// arriving meanwhile stay queued until the scope ends, even while an error dialog is open.
void THardware::OpenHardware() {
  const BusyScope busy(*this);
  const TMethodLog log(Logger, "OpenHardware");
  const TSetCursor cursor(Qt::WaitCursor);
  setMessage("Searching for hardware...", 0);
  if (Logger)
    Logger->Info("Before KrEnableCallbacks(false)");
  // Callbacks stay off while they are being replaced and the records rebuilt, and are turned on
  // again after HardwareChanged.
  api_.KrEnableCallbacks(0);
  if (Logger)
    Logger->Info("Before KrBoardConfigureGuiChangeCallback");
  api_.KrBoardConfigureGuiChangeCallback(host_.GUIChangeCallback);
  if (Logger)
    Logger->Info("Before KrBoardConfigureDllEventCallback");
  api_.KrBoardConfigureDllEventCallback(&DLLEventCallback);
  if (Logger)
    Logger->Info("Before DeleteHardwareInfo");
  // Also nulls the six selections, which scanDUT relies on to pick the first usable device. After
  // CloseHardware this finds nothing left to delete.
  DeleteHardwareInfo();

  KrWord count = 0;
  char** names = nullptr;
  // The count is used even when the call fails. With a count of 2 the error is read from board 1;
  // with 0 the argument is -1 and no board is asked.
  if (!api_.KrBoardEnum(&count, &names, &DLLVersion)) {
    // Boards that were counted but failed are present and unusable: most
    // often their EEPROM was never programmed.
    ShowDLLError(static_cast<int>(count) - 1,
                 count > 0 ? "Hardware EEPROM is not programmed." : "KrBoardEnum call returned 'false'");
  } else if (count == 0) {
    setMessage("No hardware found...", 1000);
    if (Logger)
      Logger->Info("KrBoardEnum return BoardCount = 0");
  } else {
    BoardCount = static_cast<int>(count);
    setMessage("New hardware connected...", 500);
    if (Logger)
      Logger->InfoFmt("%d board(s) found.", BoardCount);
    // Sized once for the whole scan. Growing it later would move the boards and leave
    // SelectedADCBoard and SelectedDACBoard dangling.
    BoardInfo.assign(count, TBoardInfo{});
    ADCDeviceCount = 0;
    DACDeviceCount = 0;
    // Must come before scanBoard, which takes the board's handle from Index and its name for the
    // messages.
    GetBoardInfo(names);
    for (std::size_t i = 0; i < BoardInfo.size(); ++i)
      if (!scanBoard(BoardInfo[i]))
        break; // everything was closed
  }

  // Reached on every path. After a failed enumeration or a failed board BoardInfo is empty; after
  // a device failure it still holds what was read.
  HardwareChanged();
  api_.KrEnableCallbacks(1);
  setMessage(QString(), 0);
}

// Returns false only after CloseHardware has cleared BoardInfo. The reference is then dead, so the
// caller must leave its loop without touching another element. Device failures do not count: the
// board stays open and the result is true.
bool THardware::scanBoard(TBoardInfo& board) {
  const int b = board.Index;
  setMessage(QString("Loading %1 firmware...").arg(board.Name), 0);
  if (Logger)
    Logger->InfoFmt("Before KrBoardOpen (%d)", b);
  char libraryChoosesFirmware[] = "";
  int32_t status = 0;
  const KrBool opened = api_.KrBoardOpen(b, libraryChoosesFirmware, &status, &board.FirmwareVersion);
  if (Logger)
    Logger->InfoFmt("After KrBoardOpen (%d)", b);
  // A board that cannot be opened or enumerated makes the hardware unusable:
  // everything is closed and the scan ends.
  if (!opened) {
    // Reported before CloseHardware, for two reasons: the library is asked for this board's last
    // error while the board has not yet been closed, and board.Name is gone once the records are
    // cleared.
    ShowDLLError(b, QString("KrBoardOpen failed (board %1/%2)").arg(b).arg(board.Name));
    if (Logger)
      Logger->ErrorFmt("KrBoardOpen failed (board %d/%s)", b, board.Name);
    CloseHardware();
    return false;
  }

  if (Logger)
    Logger->InfoFmt("Before KrBoardDUTEnum (%d)", b);
  KrWord dutCount = 0;
  char** dutNames = nullptr;
  const KrBool enumerated = api_.KrBoardDUTEnum(b, &dutCount, &dutNames);
  if (Logger)
    Logger->InfoFmt("After KrBoardDUTEnum (%d)", b);
  if (!enumerated) {
    ShowDLLError(b, QString("KrBoardDUTEnum failed (board %1/%2)").arg(b).arg(board.Name));
    if (Logger)
      Logger->ErrorFmt("KrBoardDUTEnum failed (board %d/%s)", b, board.Name);
    CloseHardware();
    return false;
  }
  board.DeviceCount = static_cast<int>(dutCount);
  if (Logger)
    Logger->InfoFmt("Board %d, %d device(s) found.", b, board.DeviceCount);
  // A board without devices is no failure; it stays open and listed with an empty DUTInfo.
  if (dutCount == 0) {
    if (Logger)
      Logger->InfoFmt("Board %d, no devices found.", b);
  } else {
    // Sized once, like BoardInfo: the selections keep the address of a device, and each register
    // tab is built with a reference to one.
    board.DUTInfo.assign(dutCount, TDUTInfo{});
    GetDUTInfo(board, dutNames);
    for (TDUTInfo& dut : board.DUTInfo)
      if (!scanDUT(board, dut))
        break; // the board's remaining DUTs are skipped
  }
  DumpBoardInfo(board);
  return true;
}

// Works in a fixed order: FPGA image, device information, channels, register tabs. Returning false
// stops the board's remaining devices but undoes nothing, so the counts, channels and selections
// made up to then stay.
bool THardware::scanDUT(TBoardInfo& board, TDUTInfo& dut) {
  const int b = board.Index;
  const int d = dut.Index;
  // A device without a name is announced under its board's name.
  setMessage(QString("Loading %1 FPGA Image...").arg(dut.Name.isEmpty() ? board.Name : dut.Name), 0);
  if (Logger)
    Logger->InfoFmt("Before KrBoardLoadFPGA (%d, %d)", b, d);
  char imageMapChoosesImage[] = "";
  const KrBool loaded = api_.KrBoardLoadFPGA(b, d, imageMapChoosesImage, &board.FPGAVersion);
  if (Logger)
    Logger->InfoFmt("After KrBoardLoadFPGA (%d, %d)", b, d);
  if (!loaded) {
    ShowDLLError(b, QString("KrBoardLoadFPGA (board %1/%2)").arg(b).arg(board.Name));
    return false;
  }

  if (Logger)
    Logger->InfoFmt("Before KrBoardReadDUTInfo(%d, %d)", b, d);
  // These versions are optional: a failure clears both, so that no half-written value remains, and
  // the scan goes on without an error dialog.
  if (!api_.KrGetScriptVerions(b, d, &dut.ImageMapVersion, &dut.DUTScriptVersion)) {
    dut.ImageMapVersion = KrVersionNumber{};
    dut.DUTScriptVersion = KrVersionNumber{};
  }
  KrDUTInfo info{};
  const KrBool read = api_.KrBoardReadDUTInfo(b, d, &info, &dut.DUTVersion);
  if (Logger)
    Logger->InfoFmt("After KrBoardReadDUTInfo(%d, %d), DUT Version: %d.%d.%d.%d", b, d, dut.DUTVersion.Major,
                    dut.DUTVersion.Minor, dut.DUTVersion.Release, dut.DUTVersion.Build);
  if (!read) {
    ShowDLLError(b, QString("KrBoardReadDUTInfo (board %1/%2, DUT %3)").arg(b).arg(board.Name).arg(d));
    return false;
  }

  dut.FirstVisibleTab = -1;
  dut.MaxWidth = 0;
  // Any nonzero type becomes 1, the value that the code below and the dumps test for.
  dut.Type = info.Type != 0 ? 1 : 0;
  // A count without its array is no configuration at all.
  const KrWord captures = info.capture_configs ? info.capture_config_count : 0;
  const KrWord dacs = info.dac_configs ? info.dac_config_count : 0;
  // Counts both kinds, whereas ChannelCount holds only the kind that matches Type. An ADC device
  // reporting 2 capture and 1 DAC configuration has ChannelsFound 3 and ChannelCount 2, and the
  // DAC one is not stored.
  dut.ChannelsFound = static_cast<int>(captures + dacs);
  if (dut.ChannelsFound <= 0) {
    if (Logger)
      Logger->ErrorFmt("DUT %d, no channels found.", d);
  } else {
    if (Logger)
      Logger->InfoFmt("DUT %d, %d channel(s) found.", d, dut.ChannelsFound);
    if (dut.Type == 1) {
      dut.ChannelCount = static_cast<int>(captures);
      if (dut.ChannelCount > 0) {
        dut.HWHistogram = info.HistogramInfo > 0;
        dut.MaxBinCount = 1024;
        dut.ADCChannelInfo.assign(captures, TADCChannelInfo{});
        GetADCChannelInfo(board, dut, info.capture_configs);
      }
      // Tested again because GetADCChannelInfo may have cut the count to 0. Such a device is
      // neither counted nor selected, and front() below would have no element to return.
      if (dut.ChannelCount > 0) {
        ++ADCDeviceCount;
        // The first usable device wins, since each selection is set only while null. All three are
        // filled together here, so they belong to the same device.
        if (!SelectedADCBoard)
          SelectedADCBoard = &board;
        if (!SelectedADCDUT)
          SelectedADCDUT = &dut;
        if (!SelectedADCChannel)
          SelectedADCChannel = &dut.ADCChannelInfo.front();
      }
    } else {
      dut.ChannelCount = static_cast<int>(dacs);
      if (dut.ChannelCount > 0) {
        dut.DACChannelInfo.assign(dacs, TDACChannelInfo{});
        GetDACChannelInfo(dut, info.dac_configs);
      }
      // The same second test as for the ADC side, after GetDACChannelInfo may have refused the
      // first configuration.
      if (dut.ChannelCount > 0) {
        ++DACDeviceCount;
        if (!SelectedDACBoard)
          SelectedDACBoard = &board;
        if (!SelectedDACDUT)
          SelectedDACDUT = &dut;
        if (!SelectedDACChannel)
          SelectedDACChannel = &dut.DACChannelInfo.front();
      }
    }
  }

  // Done for devices without channels too, since they may still have registers to show.
  if (!GetRegisterTabs(b, dut)) {
    ShowDLLError(
        b, QString("KrBoardRegisterTabEnum (board %1/%2, DUT %3/%4)").arg(b).arg(board.Name).arg(d).arg(dut.Name));
    return false;
  }
  return true;
}

// The position in the enumeration becomes Index, the handle that later library calls are given. A
// missing name array leaves the names empty but the indexes valid.
void THardware::GetBoardInfo(char** names) {
  for (std::size_t i = 0; i < BoardInfo.size(); ++i) {
    BoardInfo[i].Name = textAt(names, i);
    BoardInfo[i].Index = static_cast<int>(i);
  }
}

void THardware::GetDUTInfo(TBoardInfo& board, char** names) {
  for (std::size_t j = 0; j < board.DUTInfo.size(); ++j) {
    board.DUTInfo[j].Name = textAt(names, j);
    board.DUTInfo[j].Index = static_cast<int>(j);
  }
}

// Expects ADCChannelInfo to hold ChannelCount elements already, and lowers both together when it
// refuses a configuration, so they agree on return.
void THardware::GetADCChannelInfo(const TBoardInfo& board, TDUTInfo& dut,
                                  const Kr_Capture_Configuration* configurations) {
  const TMethodLog log(Logger, "GetADCChannelInfo");
  for (int k = 0; k < dut.ChannelCount; ++k) {
    const Kr_Capture_Configuration& c = configurations[k];
    const int acquired = static_cast<int>(c.num_channels_returned_to_user);
    // Checked before anything is stored: a configuration out of range and
    // every one after it leave no record, so no panel offers a channel that
    // was never read.
    if (acquired < 0 || acquired > MaxChannelsPerConfiguration) {
      if (Logger)
        Logger->ErrorFmt("DUT %s, Acquired channels count out of range: %d", dut.Name, acquired);
      // Position k equals the number of records already filled. With channel counts of 2, 40 and
      // 1, the second is refused at k = 1: one record remains and the third is never looked at.
      dut.ADCChannelInfo.resize(k);
      dut.ChannelCount = k;
      return;
    }
    TADCChannelInfo& r = dut.ADCChannelInfo[k];
    r.Name = text(c.Name);
    r.AcquiredChannels = acquired;
    r.MinTransferSize = static_cast<int>(c.TransferMinSize);
    r.MaxTransferSize = static_cast<int>(c.TransferMaxSize);
    r.Index = k;
    r.DataFormat = static_cast<int>(c.default_data_format);
    r.SampleWidth = static_cast<int>(c.BitSize);
    r.SamplingFreqChanges = c.sampling_freq_changes != 0;
    // The clock frequency is not part of the configuration; it is asked for separately by board,
    // device and configuration index.
    api_.KrGetSamplingFrequency(board.Index, dut.Index, k, &r.ClockFrequency);
  }
}

// Follows the same rule as the ADC side: counts from 0 to 32 pass, and the first one outside ends
// the list there. The frequency limits come straight from the configuration, so no further library
// call is needed.
void THardware::GetDACChannelInfo(TDUTInfo& dut, const Kr_Dac_Download_Configuration* configurations) {
  const TMethodLog log(Logger, "GetDACChannelInfo");
  for (int k = 0; k < dut.ChannelCount; ++k) {
    const Kr_Dac_Download_Configuration& c = configurations[k];
    const int channels = static_cast<int>(c.max_num_channels);
    if (channels < 0 || channels > MaxChannelsPerConfiguration) {
      if (Logger)
        Logger->ErrorFmt("DUT %s, Max channels count out of range: %d", dut.Name, channels);
      dut.DACChannelInfo.resize(k);
      dut.ChannelCount = k;
      return;
    }
    TDACChannelInfo& r = dut.DACChannelInfo[k];
    r.Name = text(c.name);
    r.MaxChannels = channels;
    r.MinTransferSize = static_cast<int>(c.min_transfer_size);
    r.MaxTransferSize = static_cast<int>(c.max_transfer_size);
    r.MinFrequency = c.min_freq;
    r.MaxFrequency = c.max_freq;
    r.Index = k;
    r.SampleWidth = static_cast<int>(c.bit_width);
  }
}

// Returns false when the library fails to enumerate the tabs or the controls of one of them,
// leaving the device with no tabs at all rather than some. A device that has no tabs is a success.
bool THardware::GetRegisterTabs(int boardHandle, TDUTInfo& dut) {
  const TMethodLog log(Logger, "GetRegisterTabs");
  char* title = nullptr;
  KrWord tabCount = 0;
  Kr_Gui_Tab* tabs = nullptr;
  if (api_.KrBoardRegisterTabEnum(boardHandle, dut.Index, &title, &tabCount, &tabs) != 1) {
    if (Logger)
      Logger->ErrorFmt("KrBoardRegisterTabEnum failed on Board %d, Device %d", boardHandle, dut.Index);
    return false;
  }
  // Leaves before the caption is touched, so a device without registers does not replace the title
  // shown for an earlier one.
  if (tabCount == 0)
    return true;
  if (host_.SetRegistersCaption) {
    const QString registerTitle = text(title);
    // An empty title brings back the panel's original caption; otherwise an earlier device's title
    // would remain.
    host_.SetRegistersCaption(registerTitle.isEmpty() ? host_.RegistersCaption : registerTitle);
  }
  const bool building = static_cast<bool>(host_.CreateRegisterTab);
  if (building) {
    dut.TabSet = std::make_shared<QTabBar>();
    QTabBar& tabSet = *dut.TabSet;
    tabSet.setObjectName(QString::asprintf("AdvOfficeTabSet_%d_%d", boardHandle, dut.Index));
    tabSet.setShape(QTabBar::RoundedWest);
    tabSet.setParent(host_.RegisterPanel);
    tabSet.hide();
    if (host_.RegisterTabSetCreated)
      host_.RegisterTabSetCreated(tabSet);
  }
  for (KrWord k = 0; k < tabCount; ++k) {
    // Owned locally until its controls exist, so an early return cannot leave an unfinished page
    // in RegisterTabs. It stays null when no builder was given, and the controls are then only
    // enumerated.
    std::unique_ptr<TRegisterTabPage> tab;
    if (building)
      tab = host_.CreateRegisterTab(boardHandle, dut.Index, static_cast<int>(k), static_cast<int>(tabs[k].level),
                                    text(tabs[k].caption), text(tabs[k].tags), dut);
    KrWord controlCount = 0;
    KrControlDefinition* definitions = nullptr;
    if (api_.KrBoardRegisterControlEnum(boardHandle, dut.Index, k, &controlCount, &definitions) != 1) {
      if (Logger)
        Logger->ErrorFmt("KrBoardRegisterControlEnum failed on Board %d, Device %d, Tab %d", boardHandle, dut.Index, k);
      // Drops the unfinished page, then the finished ones, and the tab set last, so no page
      // outlives the set it was made for.
      tab.reset();
      dut.RegisterTabs.clear();
      dut.TabSet.reset();
      return false;
    }
    if (FormCodeSite && FormCodeSite->Logger())
      FormCodeSite->Logger()->InfoFmt("BoardIndex: %d, DeviceIndex: %d, Tab: %d, ControlCount: %d", boardHandle,
                                      dut.Index, k, controlCount);
    if (tab) {
      // The controls are created in the same pass that enumerated them, before the next call hands
      // out new definitions; only then does the page move into the device's list.
      tab->CreateControls(static_cast<int>(k), static_cast<int>(controlCount), definitions);
      dut.RegisterTabs.push_back(std::move(tab));
    }
  }
  return true;
}
