#pragma once

#include <QString>

// One capture board found by the hardware scan.
struct TBoardInfo {
  QString Name;
};
