#pragma once

#include <QString>

#include <functional>

// The settings the hardware access panel reads when it is made and writes
// back: references to the values of the settings object ("User Section"
// and "General Section"), which outlive the panel.
struct THardwareAccessSettings {
  int& DEBUGAddress;
  int& DEBUGAddressWidth;
  int& DEBUGDataWidth;
  int& DEBUGAddressType;
  int& DEBUGSPIDeviceID;
  int& DEBUGI2CDeviceID;
  QString& FPGAImagePath;
};

// The program's message window as the panel uses it while an FPGA image
// loads: a status text (an empty one hides it) and an alert. A member left
// empty shows nothing.
struct THardwareAccessHost {
  std::function<void(const QString& text)> ShowMessage;
  std::function<void(const QString& text)> ShowAlert;
};
