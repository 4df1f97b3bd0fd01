/*
 * Checks the seven text lines that describe one half of the hardware in the about box. Two helpers
 * build halves with a board, or with a board and a DUT, and a table pairs each half with its
 * expected lines.
 */
#include "kr5/shell/forms/TAboutHardware.h"

#include <gtest/gtest.h>

namespace {

using Half = TAboutHardware::Half;

// HasDUT keeps its default, so the result describes a board alone.
Half board(const char* name) {
  Half half;
  half.HasBoard = true;
  half.BoardName = name;
  half.FirmwareVersion = {1, 2, 3, 4};
  half.FPGAVersion = {5, 6, 7, 8};
  return half;
}

Half boardWithDUT(const char* boardName, const char* dutName) {
  Half half = board(boardName);
  half.HasDUT = true;
  half.DUTName = dutName;
  half.DUTVersion = {2, 0, 0, 1};
  half.ImageMapVersion = {3, 1, 0, 0};
  // The 65535 shows that a large version part is printed in full as a positive number.
  half.ScriptVersion = {4, 0, 12, 65535};
  return half;
}

TEST(TAboutHardware, EachHalfNamesItsBoardAndDUTOrSaysWhatIsMissing) {
  struct Case {
    const char* what;
    Half half;
    std::array<const char*, 7> lines;
  };
  // The last line depends on the board: without one it reads "DUT Script File", with one "DUT
  // Script Version", even if no DUT is there. A DUT with an empty name shows N/A, while a missing
  // DUT shows None.
  const Case cases[] = {
      {"no hardware",
       Half{},
       {"Capture Board: None", "Firmware Version: N/A", "FPGA Version: N/A", "Image Map Version: N/A",
        "DUT Board: None", "DUT Version: N/A", "DUT Script File: N/A"}},
      {"a board without a DUT",
       board("KR5 Sim"),
       {"Capture Board: KR5 Sim", "Firmware Version: 1.2.3.4", "FPGA Version: 5.6.7.8", "Image Map Version: N/A",
        "DUT Board: None", "DUT Version: N/A", "DUT Script Version: N/A"}},
      {"a board and a DUT",
       boardWithDUT("KR5 Sim", "KT1650"),
       {"Capture Board: KR5 Sim", "Firmware Version: 1.2.3.4", "FPGA Version: 5.6.7.8", "Image Map Version: 3.1.0.0",
        "DUT Board: KT1650", "DUT Version: 2.0.0.1", "DUT Script Version: 4.0.12.65535"}},
      {"a DUT without a name",
       boardWithDUT("KR5 Sim", ""),
       {"Capture Board: KR5 Sim", "Firmware Version: 1.2.3.4", "FPGA Version: 5.6.7.8", "Image Map Version: 3.1.0.0",
        "DUT Board: N/A", "DUT Version: 2.0.0.1", "DUT Script Version: 4.0.12.65535"}},
  };
  for (const Case& c : cases) {
    const std::array<QString, 7> lines = TAboutHardware::HalfTexts(c.half);
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(lines[i], c.lines[i]) << c.what << ", line " << i;
  }
}

} // namespace
