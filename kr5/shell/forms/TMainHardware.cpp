/*
 * Creates, queries and deletes the one THardware held in Data->Hardware. The queries go through
 * board() and answer 0, null or false while no board manager exists, so they can be called before
 * Scan and after Close. Nothing is cached here: an answer reflects the board manager's state at
 * the moment of the call.
 */
#include "kr5/shell/forms/TMainHardware.h"

#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"

namespace {

THardware* board() { return Data ? Data->Hardware : nullptr; }

// Fills a half as far as the hardware goes: without a board it stays untouched, and with a board
// but no DUT only the board's fields are set.
void describe(TAboutHardware::Half& half, const TBoardInfo* board, const TDUTInfo* dut) {
  if (!board)
    return;
  half.HasBoard = true;
  half.BoardName = board->Name;
  half.FirmwareVersion = board->FirmwareVersion;
  half.FPGAVersion = board->FPGAVersion;
  if (!dut)
    return;
  half.HasDUT = true;
  half.DUTName = dut->Name;
  half.DUTVersion = dut->DUTVersion;
  half.ImageMapVersion = dut->ImageMapVersion;
  half.ScriptVersion = dut->DUTScriptVersion;
}

} // namespace

TMainHardware::~TMainHardware() = default;

void TMainHardware::Scan(Session& session, const THardwareHost& host) {
  // A second scan does nothing until Close has cleared the pointer.
  if (!Data || Data->Hardware || !KR5DLL)
    return;
  Data->Hardware = new THardware(*KR5DLL, session, host);
  // The board manager gets the address of the setting, not a copy, so Persistence must outlive it.
  // The pointer is set only after the constructor has run.
  if (Data->Persistence)
    Data->Hardware->AutoUpdateSamplingRate = &Data->Persistence->AutoUpdateSamplingRate;
}

void TMainHardware::Close() {
  if (!Data)
    return;
  // Deleting null does nothing, so closing twice is harmless. Clearing the pointer lets Scan
  // create a new board manager.
  delete Data->Hardware;
  Data->Hardware = nullptr;
}

int TMainHardware::BoardCount() const { return board() ? board()->BoardCount : 0; }

int TMainHardware::ADCDUTCount() const { return board() ? board()->ADCDeviceCount : 0; }

const void* TMainHardware::CurrentADCDUTs() const { return board() ? board()->SelectedADCDUT : nullptr; }

const void* TMainHardware::CurrentDACDUTs() const { return board() ? board()->SelectedDACDUT : nullptr; }

bool TMainHardware::ADCHardwareHistogram() const {
  return board() && board()->SelectedADCDUT && board()->SelectedADCDUT->HWHistogram;
}

int TMainHardware::ADCRegisterTabCount() const {
  // The comparison decides between one tab and none: FirstVisibleTab 0 gives 1, -1 gives 0.
  return board() && board()->SelectedADCDUT && board()->SelectedADCDUT->FirstVisibleTab >= 0 ? 1 : 0;
}

int TMainHardware::DACRegisterTabCount() const {
  return board() && board()->SelectedDACDUT && board()->SelectedDACDUT->FirstVisibleTab >= 0 ? 1 : 0;
}

bool TMainHardware::Capturing() const { return board() && board()->CaptureInProgress; }

// The capture ends on its own a moment later; Capturing() tells when.
void TMainHardware::StopCapture() {
  if (board())
    board()->StopAcquisition();
}

TAboutHardware TMainHardware::AboutInfo() const {
  TAboutHardware info;
  if (const THardware* hardware = board()) {
    info.LibraryVersion = hardware->DLLVersion;
    // The halves are filled independently, so one can be complete while the other is empty.
    describe(info.ADC, hardware->SelectedADCBoard, hardware->SelectedADCDUT);
    describe(info.DAC, hardware->SelectedDACBoard, hardware->SelectedDACDUT);
  }
  return info;
}
