#pragma once

#include "kr5/shell/forms/TAboutHardware.h"

class Session;
struct THardwareHost;

// The main window's one door to the board manager THardware and the
// capture: creating it (which scans and opens the hardware), what the window
// reads of the boards and DUTs it found, whether a capture runs and stopping
// it, and closing it, which shuts the board library down. A hardware change
// reaches the window through the Session. Tests put a fake in its place.
class TMainHardware {
public:
  virtual ~TMainHardware();

  // Creates the board manager on the bound board library into the data
  // module's Hardware, telling the top through session; its construction
  // scans and opens the hardware.
  virtual void Scan(Session& session, const THardwareHost& host);
  // Deletes the board manager: closes the hardware and shuts the board
  // library down.
  virtual void Close();

  virtual int BoardCount() const;
  virtual int ADCDUTCount() const;
  // The current ADC and DAC DUT records (those of the first board carrying
  // such a DUT), or null; compared by identity to notice a change.
  virtual const void* CurrentADCDUTs() const;
  virtual const void* CurrentDACDUTs() const;
  // Whether the first current ADC DUT record's hardware makes histograms.
  virtual bool ADCHardwareHistogram() const;
  // Register tabs of the first current ADC and DAC DUT records.
  virtual int ADCRegisterTabCount() const;
  virtual int DACRegisterTabCount() const;

  // The capture: whether the board manager is capturing, and stopping the
  // signal source.
  virtual bool Capturing() const;
  virtual void StopCapture();

  // What the about box shows: the versions of the library and the selected
  // hardware.
  virtual TAboutHardware AboutInfo() const;
};
