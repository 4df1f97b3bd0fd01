#pragma once

#include "krdll/description/tree/Root.h"
#include "krdll/boards/capture/Dut_Capture_State.h"
#include "krdll/api/fmc_def.h"
#include "krdll/api/ipmi_def.h"
#include "krdll/api/krdll_defs.h"
#include "krdll/api/krdll_private_types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Board_Services;

// One board in use: its identity (the capture board's and the DUT's EEPROM
// contents), the description tree or script objects that describe it, its
// FPGA interface and the last error text for the host. Everything above the
// transport is here; a board kind supplies the transport (open, bulk
// transfers, command sequences).
//
// Operations return true on success; a failure records its text with
// set_error, which returns false.
class Board {
public:
  static constexpr std::size_t error_size = 128;
  static constexpr std::size_t eeprom_size = 256;
  // FPGA images are read whole into a buffer of this size; one byte stays
  // free for the zero that follows the image.
  static constexpr std::size_t fpga_buffer_size = 0x400000;

  Board(Board_Services& services, KrWord user_handle);
  virtual ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // Bring-up, firmware and the capture board's EEPROM.
  bool init(const std::string& cpu_image, std::int32_t& device_release, KrVersionNumber& firmware_version,
            std::int32_t& first_ping);
  bool close();
  bool check_firmware_active();
  // Virtual only for the test boards that count the manager's polls.
  virtual bool poll_hook();
  // Frees what the DUTs' captures keep between passes.
  void release_capture_buffers();

  // EEPROM and I2C devices.
  bool eeprom_read(int device_address, std::uint8_t* buffer, int length, int start_address);
  bool eeprom_write(int device_address, const std::uint8_t* data, int length, int start_address);
  bool i2c_device_read(int device_address, std::uint8_t* buffer, int length, int data_address);
  bool i2c_device_write(int device_address, const std::uint8_t* data, int length, int address_width, int data_address);
  bool read_cypress_eeprom(KrByte* buffer, KrWord length);
  bool write_cypress_eeprom(KrByte* data, KrWord length);
  bool read_i2c_device(KrWord dut, KrWord device_address, KrWord data_address, KrByte* buffer, KrWord count,
                       KrWord data_width);
  bool write_i2c_device(KrWord dut, KrWord device_address, KrWord data_address, KrByte* data, KrWord count,
                        KrWord address_width, KrWord data_width);

  // The DUT's identity, enumeration and the FPGA.
  int dut_enum(KrWord reported_count, KrWord& count, char**& names);
  // 0 ok, 1 failed, 2 DUT EEPROM image file missing.
  int read_dut_eeprom(KrWord dut, KrByte* buffer, KrWord length);
  bool write_dut_eeprom(KrWord dut, KrByte* data, KrWord length);
  bool load_dut_eeprom_image(KrWord dut, const std::string& file_name);
  // 0 ok, 1 failed, 4 no FPGA on this board.
  int load_fpga(KrWord dut, const std::string& file_name, KrVersionNumber* version);
  bool reset_fpga();
  bool fpga_exists();
  bool parse_dut_eeprom(const std::uint8_t* image);

  // Descriptions, the DUT load and the register-panel GUI.
  bool init_parser();
  bool load_xml(const std::string& path);
  bool load_board_script_file();
  bool load_dut_script_file(KrWord dut);
  bool load_dut(KrWord dut, bool boot);
  bool force_dut(KrWord dut, const std::string& name);
  // Comma-separated lists, valid until the next call.
  bool supported_duts(char** names, char** descriptions);
  bool friendly_name(char* name, char* dut_name);
  bool gui_tab_enum(KrWord dut, char** title, KrWord* count, Kr_Gui_Tab** tabs);
  bool gui_control_enum(KrWord dut, KrWord tab, KrWord* count, KrControlDefinition** controls);
  bool gui_control_change(KrWord dut, KrWord tab, KrWord control, KrControlDefinition* definition);
  bool dac_command(KrWord dut, Kr_Dac_Cmd command, Kr_Dac_Cmd_Data* data);
  bool enable_clock_check();

  // DUT information, capture and register access.
  int read_dut_info(KrWord dut, KrDUTInfo* info, KrVersionNumber* revision);
  bool script_versions(KrWord dut, KrVersionNumber* version);
  bool dut_eeprom_type(KrWord dut, Kr_Dut_Eeprom_Type* type);
  bool sampling_frequency(KrWord configuration_index, KrDouble* frequency);
  bool capture_start(KrWord dut, Kr_Capture_Request* request);
  int capture_read(KrWord dut, KrWord result_size, std::int32_t* samples, std::uint32_t* done);
  bool capture_end(KrWord dut);
  bool change_capture_config(KrWord dut, Kr_Capture_Request* request);
  bool get_fpga_clock_counts(KrDouble* counts);
  bool enable_triggered_capture(KrWord dut, KrWord value);
  bool debug_read(KrWord dut, Kr_Debug_Access_Method method, KrWord bus_index, KrWord device_address,
                  KrWord address_width, KrWord address, KrWord data_width, KrWord* value);
  bool debug_write(KrWord dut, Kr_Debug_Access_Method method, KrWord bus_index, KrWord device_address,
                   KrWord address_width, KrWord address, KrWord data_width, KrWord value);

  // The transport of the board kind. Endpoint indexes: 1 commands, 0 replies;
  // data on 2 (in) and 3 (out) on legacy boards, else on 0 and 1. Transfers
  // return the bytes moved, or -1.
  virtual bool IsLegacyBoard() = 0;
  virtual int bulk_write(int endpoint, int length, const std::uint8_t* data) = 0;
  virtual int bulk_read(int endpoint, int length, std::uint8_t* buffer) = 0;
  virtual bool execute_cmd_seq(KrWord dut, KrWord tx_length, const std::uint8_t* tx, KrWord rx_length,
                               std::uint8_t* rx) = 0;
  virtual bool open(const std::string& cpu_image, std::int32_t& device_release, bool& downloaded) = 0;
  virtual int packet_size() = 0;

  // Records the text (printf style, cut to fit) and logs it; always false.
  bool set_error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* last_error() const { return last_error_; }

  KrWord board_index() const { return board_index_; }
  bool xml_mode() const { return xml_mode_; }
  std::uint8_t interface_id() const { return interface_id_; }
  Root* root() { return root_.get(); }
  const Cypress_Eeprom* cypress_eeprom() const { return cypress_eeprom_.get(); }
  const Dut_Eeprom* dut_eeprom() const { return dut_eeprom_.get(); }
  const char* dut_name() const { return dut_name_; }
  // The DUT's information and capture state; the first DUT's for an index
  // beyond the board's DUTs.
  Dut_Capture_State& capture_state(KrWord dut) { return capture_state_[dut < MAX_DUT ? dut : 0]; }

protected:
  // One status byte from endpoint 0; RSP_FAILURE when none arrives.
  int read_status();
  Cypress_Eeprom& identity() { return *cypress_eeprom_; }
  Board_Services& services() { return services_; }

public:
  struct Write_Texts;

private:
  bool length_fits(int length);
  bool write_exchange(const std::uint8_t* packet, int packet_length, const std::uint8_t* data, int length,
                      const Write_Texts& texts);
  bool send(const std::uint8_t* packet, int length);
  bool get_firmware_version(KrVersionNumber& version);
  bool load_cypress_eeprom();
  bool read_pieces(int endpoint, std::uint8_t* buffer, int length);
  bool configure_lines();
  bool write_dut_eeprom_file(const std::uint8_t* data, int length);
  bool parse_tagged_dut_eeprom(const std::uint8_t* image);
  void parse_fru_dut_eeprom(const std::uint8_t* image);
  bool read_default_dut_id(std::uint8_t* buffer, int length);
  bool send_fpga_image(const std::string& path, int programmer);
  void restore_fru_request();
  void new_model();
  void set_model_dut(KrWord dut);
  bool init_dut_script(KrWord dut, const std::string& pattern, const std::string& path);

  // A description document in the model, with the DUT value it was read for.
  struct Loaded_File {
    std::string path;
    KrWord dut;
  };
  int data_in_endpoint() { return IsLegacyBoard() ? 2 : 0; }
  int data_out_endpoint() { return IsLegacyBoard() ? 3 : 1; }

  Board_Services& services_;
  std::unique_ptr<Root> root_;
  char last_error_[error_size] = "No error";
  bool board_script_loaded_ = false;
  bool dut_script_loaded_ = false;
  std::array<std::uint8_t, 256> firmware_info_{};
  std::uint8_t interface_id_ = 0;
  std::unique_ptr<Cypress_Eeprom> cypress_eeprom_;
  std::unique_ptr<Dut_Eeprom> dut_eeprom_;
  std::array<Ipmi_Multi_Dc_Output, 6> dc_output_{};
  Ipmi_Parse_Request fru_request_{};
  Fmc_Eeprom fmc_eeprom_{};
  char dut_name_[128] = {};
  char* dut_names_[MAX_DUT] = {dut_name_};
  KrWord board_index_;
  bool xml_mode_ = false;
  // The DUT EEPROM file was named by the host, who may give a full path.
  bool host_eeprom_file_ = false;
  KrWord dut_value_ = static_cast<KrWord>(-1);
  std::vector<Loaded_File> loaded_files_;
  std::string supported_names_;
  std::string supported_descriptions_;
  std::array<Dut_Capture_State, MAX_DUT> capture_state_{};
};
