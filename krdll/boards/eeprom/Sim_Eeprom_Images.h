#pragma once

#include <array>
#include <cstdint>

class Sim_Properties;

// The EEPROM images the simulated board serves, built from the simulator
// settings: the capture board's CPU EEPROM, the DUT EEPROM as tagged texts,
// and a built-in FRU image for boards whose DUT EEPROM is an FRU image.
class Sim_Eeprom_Images {
public:
  using Image = std::array<std::uint8_t, 256>;

  static Image cpu_image(const Sim_Properties* sim, std::uint32_t vid, std::uint32_t pid, std::uint32_t did);
  static Image dut_image(const Sim_Properties* sim);
  // Board area: "Tarvex", product "zorv", serial and part "00000000"; then
  // six DC output records, output 0 at 1.80 V.
  static Image fru_image();
};
