#pragma once

#include <array>
#include <cstdint>

// One identity EEPROM's contents as the editor moves them: exactly the 256
// bytes the board library reads and writes.
using TEEPROMImage = std::array<std::uint8_t, 256>;
