#pragma once

#include "kr5/acquisition/TDUTInfo.h"
#include "krdll/api/krdll_defs.h"

#include <QString>

#include <vector>

// One capture board found by the hardware scan, with its DUTs.
struct TBoardInfo {
  QString Name;
  int Index = 0; // the board's position in the enumeration, also its handle
  KrVersionNumber FirmwareVersion{};
  KrVersionNumber FPGAVersion{};
  int DeviceCount = 0;
  std::vector<TDUTInfo> DUTInfo; // DeviceCount records once the DUTs were enumerated
};
