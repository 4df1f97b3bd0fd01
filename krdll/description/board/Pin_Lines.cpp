/*
 * Finds the id for a line name by searching a fixed table, and turns a line id and an SPI set
 * number into the slot by which Pins indexes its own table.
 */
#include "krdll/description/board/Pin_Lines.h"

#include "krdll/api/pin_def.h"

#include <cstring>

namespace {

struct Line_Name {
  const char* name;
  int id;
};

constexpr Line_Name line_names[] = {
    {"conf_done", PIN_CONF_DONE},
    {"cy_valid", PIN_CY_VALID},
    {"cy_req", PIN_CY_REQ},
    {"load_state", PIN_LOAD_STATE},
    {"state3", PIN_STATE3},
    {"state2", PIN_STATE2},
    {"state1", PIN_STATE1},
    {"state0", PIN_STATE0},
    {"conf_initb", PIN_CONF_INITB},
    {"conf_din", PIN_CONF_DIN},
    {"conf_cclk", PIN_CONF_CCLK},
    {"programb", PIN_PROGRAMB},
    {"npower_en", PIN_NPOWER_EN},
    {"fpga_reset", PIN_FPGA_RESET},
    {"pwr_detect", PIN_PWR_DETECT},
    {"bank8_vcco_sel", PIN_BANK8_VCCO_SEL},
    {"dut_vcco_sel", PIN_DUT_VCCO_SEL},
    {"dut_presense", PIN_DUT_PRESENSE},
    {"sclk", PIN_SPI_SCLK},
    {"mosi", PIN_SPI_MOSI},
    {"miso", PIN_SPI_MISO},
    {"ss", PIN_SPI_SS},
    {"external_mosi_enable", PIN_SPI_EX_MOSI_EN},
};

} // namespace

// line_id is left untouched when no name matches.
bool pin_line_id(const char* name, int& line_id) {
  for (const Line_Name& line : line_names) {
    if (std::strcmp(line.name, name) == 0) {
      line_id = line.id;
      return true;
    }
  }
  return false;
}

// The range test relies on the SPI ids running consecutively from PIN_SPI_SCLK to
// PIN_SPI_EX_MOSI_EN. With five ids per set, a line of set 2 lands 10 above its id.
int pin_slot_index(int line_id, int set_id) {
  if (line_id >= PIN_SPI_SCLK && line_id <= PIN_SPI_EX_MOSI_EN)
    return line_id + PIN_SPI_PINS_PER_SET * set_id;
  return line_id;
}
