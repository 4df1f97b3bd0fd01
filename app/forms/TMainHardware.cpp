/*
 * Creates and deletes the THardware object that hangs off the global Data, and answers queries
 * from its selected board and DUT. State sits in Data rather than here, so before Scan or after
 * Close the queries give zero, null or empty results. DAC, register tab and capture queries have
 * fixed answers.
 */
#include "app/forms/TMainHardware.h"

#include "acquisition/TBoardInfo.h"
#include "acquisition/TDUTInfo.h"
#include "acquisition/THardware.h"
#include "app/TData.h"

TMainHardware::~TMainHardware() = default;

void TMainHardware::Scan() {
  // A repeated Scan keeps the existing object and the selections in it.
  if (Data && !Data->Hardware)
    Data->Hardware = new THardware;
}

void TMainHardware::Close() {
  if (!Data)
    return;
  delete Data->Hardware;
  // Nulling the pointer makes later queries see no hardware and lets Scan create a new object.
  Data->Hardware = nullptr;
}

int TMainHardware::BoardCount() const { return Data && Data->Hardware && Data->Hardware->SelectedADCBoard ? 1 : 0; }

int TMainHardware::ADCDUTCount() const { return Data && Data->Hardware && Data->Hardware->SelectedADCDUT ? 1 : 0; }

const void* TMainHardware::CurrentADCDUTs() const {
  return Data && Data->Hardware ? Data->Hardware->SelectedADCDUT : nullptr;
}

const void* TMainHardware::CurrentDACDUTs() const { return nullptr; }

bool TMainHardware::ADCDUTIsADC() const { return CurrentADCDUTs() != nullptr; }

bool TMainHardware::ADCHardwareHistogram() const { return false; }

int TMainHardware::ADCRegisterTabCount() const { return 0; }

int TMainHardware::DACRegisterTabCount() const { return 0; }

bool TMainHardware::Capturing() const { return false; }

void TMainHardware::StopCapture() {}

void TMainHardware::RegisterHardwareChangedCallback(bool, std::function<void()> callback) {
  callbacks_.push_back(std::move(callback));
  // Runs once at registration, so an empty std::function would throw std::bad_function_call here.
  callbacks_.back()();
}

void TMainHardware::UnRegisterHardwareChangedCallback() { callbacks_.clear(); }

TAboutHardware TMainHardware::AboutInfo() const {
  TAboutHardware info;
  if (!Data || !Data->Hardware)
    return info;
  const THardware& hardware = *Data->Hardware;
  if (hardware.SelectedADCBoard) {
    info.ADC.HasBoard = true;
    info.ADC.BoardName = hardware.SelectedADCBoard->Name;
  }
  if (hardware.SelectedADCDUT) {
    info.ADC.HasDUT = true;
    info.ADC.DUTName = hardware.SelectedADCDUT->Name;
  }
  return info;
}
