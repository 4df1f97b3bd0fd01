// Board protocol: the FPGA port lines that the firmware drives and samples,
// their ports and the direction bit of a line configuration byte.
#ifndef _PIN_DEF_H_
#define _PIN_DEF_H_

// Line ids 18 to 47 carry no name. The SPI lines 48 to 52 are those of set 0;
// line k of SPI set s has the id 48 + PIN_SPI_PINS_PER_SET * s + k.
enum Pin_Id {
  PIN_CONF_DONE = 0,
  PIN_CY_VALID = 1,
  PIN_CY_REQ = 2,
  PIN_LOAD_STATE = 3,
  PIN_STATE3 = 4,
  PIN_STATE2 = 5,
  PIN_STATE1 = 6,
  PIN_STATE0 = 7,
  PIN_CONF_INITB = 8,
  PIN_CONF_DIN = 9,
  PIN_CONF_CCLK = 10,
  PIN_PROGRAMB = 11,
  PIN_NPOWER_EN = 12,
  PIN_FPGA_RESET = 13,
  PIN_PWR_DETECT = 14,
  PIN_BANK8_VCCO_SEL = 15,
  PIN_DUT_VCCO_SEL = 16,
  PIN_DUT_PRESENSE = 17,
  PIN_SPI_SCLK = 48,
  PIN_SPI_MOSI = 49,
  PIN_SPI_MISO = 50,
  PIN_SPI_SS = 51,
  PIN_SPI_EX_MOSI_EN = 52,
  PIN_ID_UNUSED = 255
};

#define PIN_SPI_PINS_PER_SET 5
#define PIN_SPI_MAX_SETS 5
#define PIN_MAX 73

// PIN_PORT_ID_MAX also marks a line declared unused.
enum Pin_Port_Id {
  PIN_PORT_ID_A = 0,
  PIN_PORT_ID_B = 1,
  PIN_PORT_ID_C = 2,
  PIN_PORT_ID_D = 3,
  PIN_PORT_ID_E = 4,
  PIN_PORT_ID_MAX = 5
};

#define PIN_DIR_I 0
#define PIN_DIR_O 64

static_assert(sizeof(Pin_Id) == 4 && sizeof(Pin_Port_Id) == 4, "enumerations must be 32 bits wide");

#endif
