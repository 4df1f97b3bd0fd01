/*
 * Turns the hardware data of the about box into its lines of text, always seven for each half, so
 * that the layout stays the same whatever is connected.
 */
#include "kr5/shell/forms/TAboutHardware.h"

QString TAboutHardware::VersionText(const KrVersionNumber& v) {
  return QString::asprintf("%u.%u.%u.%u", v.Major, v.Minor, v.Release, v.Build);
}

std::array<QString, 7> TAboutHardware::HalfTexts(const Half& half) {
  if (!half.HasBoard)
    return {"Capture Board: None", "Firmware Version: N/A", "FPGA Version: N/A",   "Image Map Version: N/A",
            "DUT Board: None",     "DUT Version: N/A",      "DUT Script File: N/A"};
  // Starts as a board without a DUT; entries 3 to 6 are overwritten by index below, so the order
  // must stay.
  std::array<QString, 7> texts = {
      "Capture Board: " + half.BoardName, "Firmware Version: " + VersionText(half.FirmwareVersion),
      "FPGA Version: " + VersionText(half.FPGAVersion),
      // Without a DUT there is no image map to name.
      "Image Map Version: N/A", "DUT Board: None", "DUT Version: N/A", "DUT Script Version: N/A"};
  if (half.HasDUT) {
    texts[3] = "Image Map Version: " + VersionText(half.ImageMapVersion);
    // A DUT may be present without a name, which differs from "None".
    texts[4] = "DUT Board: " + (half.DUTName.isEmpty() ? QString("N/A") : half.DUTName);
    texts[5] = "DUT Version: " + VersionText(half.DUTVersion);
    texts[6] = "DUT Script Version: " + VersionText(half.ScriptVersion);
  }
  return texts;
}
