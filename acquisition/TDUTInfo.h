#pragma once

#include <QString>

// One device under test on a board.
struct TDUTInfo {
  QString Name;
};
