// Definitions that only the library and the device scripts share: the
// private capture records and the two EEPROM identity records. These records
// never cross the host API, so they keep natural alignment.
#ifndef _KRDLL_PRIVATE_TYPES_H_
#define _KRDLL_PRIVATE_TYPES_H_

#include "krdll_defs.h"

#define KR_MAX_NUM_SIMULTANEOUS_CAPTURES 16
#define KR_ACQUISITION_MAX_SAMPLES 64
#define KR_CHANNEL_ID_IGNORE 65535

// The hardware side of one capture configuration, paired by index with the
// public Kr_Capture_Configuration.
struct Kr_Priv_Cap_Config {
  KrWord num_bytes_per_fpga_word;
  KrWord num_fpga_words_per_acq;
  KrWord num_bytes_per_acq;
  KrWord num_channels_per_acq;
  KrWord num_samples_per_channel_per_acq;
  KrWord max_num_acqs_per_buf;
  KrWord max_num_bufs_per_set;
  KrWord num_sets;
  KrWord sample_lsb_positions[KR_ACQUISITION_MAX_SAMPLES];
  KrWord tot_num_channels;
  KrWord channel_input_selection[KR_MAX_NUM_SIMULTANEOUS_CAPTURES];
  KrWord num_selectable_hw_data_streams;
  KrWord external_buffer;
  KrWord enable_buffer_concatentation;
};

// The running capture as a DUT script's capture entries see it.
struct Kr_Priv_Cap_Req {
  KrWord num_acqs_per_set;
  KrWord num_bufs_per_set;
  const Kr_Capture_Request* req;
  const Kr_Capture_Configuration* kr_cap_config_ptr;
  const Kr_Priv_Cap_Config* priv_ptr;
};

// The capture board's identity.
struct Cypress_Eeprom {
  KrWord vid;
  KrWord pid;
  KrWord did;
  KrWord memory_size;
  KrWord memory_speed;
  KrStr128 description;
  KrStr128 dut_eeprom_file;
  KrStr128 cpu_part;
  KrStr128 fpga_part;
};

// The DUT's identity.
struct Dut_Eeprom {
  KrStr128 dut_name;
  KrStr128 dut_full_name;
  KrStr128 firmware_location;
  KrStr128 data_params;
  KrStr128 control_panel;
  KrStr128 revision;
  KrStr128 unpacker;
  KrStr128 unpacker_opts;
  KrStr128 mfg_date;
  KrStr128 good;
  KrStr128 test_date;
  KrStr128 man_url;
};

#if defined(__LP64__)
static_assert(sizeof(Kr_Priv_Cap_Config) == 368);
static_assert(offsetof(Kr_Priv_Cap_Config, sample_lsb_positions) == 32);
static_assert(offsetof(Kr_Priv_Cap_Config, tot_num_channels) == 288);
static_assert(offsetof(Kr_Priv_Cap_Config, channel_input_selection) == 292);
static_assert(offsetof(Kr_Priv_Cap_Config, enable_buffer_concatentation) == 364);
static_assert(sizeof(Kr_Priv_Cap_Req) == 32);
static_assert(offsetof(Kr_Priv_Cap_Req, req) == 8);
static_assert(sizeof(Cypress_Eeprom) == 532);
static_assert(offsetof(Cypress_Eeprom, description) == 20);
static_assert(sizeof(Dut_Eeprom) == 1536);
#endif

#endif
