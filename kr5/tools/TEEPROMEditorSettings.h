#pragma once

#include <QString>

#include <cstdint>

// What the EEPROM editor takes from the data module and the settings when
// it is made.
struct TEEPROMEditorSettings {
  QString DataDumpPath;   // ends with '/'
  QString EEPROMPath;     // the program folder followed by "eeprom"
  std::uint8_t FillValue; // "EEPROM Fill Value" of "User Section", low 8 bits
};
