#pragma once

class Emulated_Board_Bus;

// The run mode without hardware: when KR5_EMULATED_BOARD names an emulated
// board ("1" for the current generation, "legacy" for a board of the first
// generation's pipe layout), every USB library object of the process finds
// that board on an emulated bus instead of the system's USB devices.
class Emulated_Board_Mode {
public:
  static constexpr const char* variable = "KR5_EMULATED_BOARD";

  // Installs the emulated bus when the variable asks for it, once per
  // process; the bus stays until the process ends. The bus in use, or null.
  static Emulated_Board_Bus* install_from_environment();
};
