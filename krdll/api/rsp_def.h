// Board protocol: the status bytes of the firmware's replies. A status read
// that delivers nothing counts as RSP_FAILURE.
#ifndef _RSP_DEF_H_
#define _RSP_DEF_H_

enum Rsp_Id {
  RSP_ACKNOWLEDGED = 0,
  RSP_COMPLETE = 1,
  RSP_SUCCESS = 2,
  RSP_FAILURE = 3,
  RSP_CONTINUE = 4,
  RSP_EEPROM_FOLLOWS = 5,
  RSP_EEPROM_UNAVAIL = 6,
  RSP_SDRAM_EEPROM_FOLLOWS = 7,
  RSP_SDRAM_EEPROM_UNAVAIL = 8,
  RSP_DUT_ID_FOLLOWS = 9,
  RSP_FREQ_COUNT_FOLLOWS = 10,
  RSP_SAMPLES_FOLLOW = 11,
  RSP_HISTOGRAM_FOLLOWS = 12,
  RSP_UPLOAD_DONE = 13,
  RSP_POWER_STATE_ON = 14,
  RSP_POWER_STATE_OFF = 15,
  RSP_POWER_STATE_UNKNOWN = 16,
  RSP_CLOCK_FAILURE = 17,
  RSP_CAPTURE_TIMEOUT = 18,
  RSP_ID_MAX = 19
};

static_assert(sizeof(Rsp_Id) == 4, "enumerations must be 32 bits wide");

#endif
