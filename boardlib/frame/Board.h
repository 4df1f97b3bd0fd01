#pragma once

#include "boardlib/include/krdll_defs.h"

#include <cstdint>
#include <memory>
#include <string>

class Root;

// The abstract board of the library: one object per board in use, created by
// the board manager as a USB capture board or the simulated board. Its
// operations are the whole board API that the exported commands call; a
// failing operation records its text with set_error, which the host reads
// through KrBoardReadLastError.
class Board {
public:
  explicit Board(KrWord user_handle);
  virtual ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  virtual bool check_firmware_active() = 0;
  virtual bool read_cypress_eeprom(KrByte* buffer, KrWord length) = 0;
  virtual bool write_cypress_eeprom(KrByte* data, KrWord length) = 0;
  virtual bool read_i2c_device(KrWord dut, KrWord device_address, KrWord data_address, KrByte* buffer, KrWord count,
                               KrWord data_width) = 0;
  virtual bool write_i2c_device(KrWord dut, KrWord device_address, KrWord data_address, KrByte* data, KrWord count,
                                KrWord address_width, KrWord data_width) = 0;
  // 0 ok, 1 failed, 2 DUT EEPROM image file missing.
  virtual int read_dut_eeprom(KrWord dut, KrByte* buffer, KrWord length) = 0;
  virtual bool write_dut_eeprom(KrWord dut, KrByte* data, KrWord length) = 0;
  virtual bool load_dut_eeprom_image(KrWord dut, const std::string& file_name) = 0;

  // Bytes moved, or -1 on any failure.
  virtual int bulk_write(KrWord endpoint_index, KrWord length, KrByte* data) = 0;
  virtual int bulk_read(KrWord endpoint_index, KrWord length, KrByte* buffer) = 0;
  virtual bool execute_cmd_seq(KrWord dut, KrWord tx_length, KrByte* tx, KrWord rx_length, KrByte* rx) = 0;

  // 0 ok, 1 failed, 4 no FPGA on this board.
  virtual int load_fpga(KrWord dut, const std::string& file_name, KrVersionNumber* version) = 0;
  virtual bool reset_fpga() = 0;

  // A result code of the command frame: 0 ok, 1 error.
  virtual int read_dut_info(KrWord dut, KrDUTInfo* info, KrVersionNumber* revision) = 0;
  virtual bool script_versions(KrWord dut, KrVersionNumber* version) = 0;
  virtual bool dut_eeprom_type(KrWord dut, Kr_Dut_Eeprom_Type* type) = 0;

  virtual bool sampling_frequency(KrWord configuration_index, KrDouble* frequency) = 0;
  virtual bool capture_start(KrWord dut, Kr_Capture_Request* request) = 0;
  // A result code of the command frame: 0 ok, 1 error, 3 DUT clock
  // frequency invalid.
  virtual int capture_read(KrWord dut, KrWord result_size, std::int32_t* samples, std::uint32_t* done) = 0;
  virtual bool capture_end(KrWord dut) = 0;
  virtual bool change_capture_config(KrWord dut, Kr_Capture_Request* request) = 0;

  virtual bool dac_command(KrWord dut, Kr_Dac_Cmd command, Kr_Dac_Cmd_Data* data) = 0;
  virtual bool supported_duts(char** names, char** descriptions) = 0;
  virtual bool force_dut(KrWord dut, const std::string& name) = 0;
  virtual bool gui_tab_enum(KrWord dut, char** title, KrWord* count, Kr_Gui_Tab** tabs) = 0;
  virtual bool gui_control_enum(KrWord dut, KrWord tab_index, KrWord* count, KrControlDefinition** definitions) = 0;
  virtual bool gui_control_change(KrWord dut, KrWord tab_index, KrWord control_index,
                                  KrControlDefinition* definition) = 0;

  virtual bool debug_read(KrWord dut, Kr_Debug_Access_Method method, KrWord bus_index, KrWord device_address,
                          KrWord address_width, KrWord address, KrWord data_width, KrWord* value) = 0;
  virtual bool debug_write(KrWord dut, Kr_Debug_Access_Method method, KrWord bus_index, KrWord device_address,
                           KrWord address_width, KrWord address, KrWord data_width, KrWord value) = 0;

  // Formats the text into the last error, logs it and returns false.
  bool set_error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Valid until the board is deleted.
  const char* last_error() const { return last_error_; }
  // The board's description model in XML mode; null before it is built.
  Root* root() { return root_.get(); }
  KrWord board_index() const { return board_index_; }

protected:
  std::unique_ptr<Root> root_;

private:
  char last_error_[128] = "No error";
  KrWord board_index_;
};
