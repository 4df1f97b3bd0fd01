#pragma once

#include "krdll/api/krdll_defs.h"

#include <QString>

#include <array>

// What the about box shows of the hardware: the board library's version and,
// for the selected ADC and DAC hardware each, the capture board and its DUT
// with their versions. Filled from the board manager when the box is made.
struct TAboutHardware {
  struct Half {
    bool HasBoard = false;
    QString BoardName;
    KrVersionNumber FirmwareVersion{};
    KrVersionNumber FPGAVersion{};
    bool HasDUT = false;
    QString DUTName;
    KrVersionNumber DUTVersion{};
    KrVersionNumber ImageMapVersion{};
    KrVersionNumber ScriptVersion{};
  };
  KrVersionNumber LibraryVersion{};
  Half ADC;
  Half DAC;

  // The seven lines of one half, top to bottom: capture board, firmware,
  // FPGA, image map, DUT board, DUT version, DUT script.
  static std::array<QString, 7> HalfTexts(const Half& half);
  // A version as its four numbers joined by '.'.
  static QString VersionText(const KrVersionNumber& version);
};
