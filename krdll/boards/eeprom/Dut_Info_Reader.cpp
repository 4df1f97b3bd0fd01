/*
 * Fills a DUT's info record and version numbers from the board's EEPROM records together with
 * either the XML description or the DUT script. read_dut_info builds the record in the shared
 * state_.dut_info, has read_xml or read_script add the capture configurations, and copies it to
 * the caller only once all of that has worked. Both readers give the EEPROM's data parameters to
 * the calculator first and let it complete the configurations last. Failures go through
 * board_.set_error, whose result doubles as the false return value.
 */
#include "krdll/boards/eeprom/Dut_Info_Reader.h"

#include "krdll/description/board/Board_Property.h"
#include "krdll/description/capture/Capture_Configurations.h"
#include "krdll/description/tree/Root.h"
#include "krdll/boards/Board.h"
#include "krdll/boards/Board_Log.h"
#include "krdll/boards/Board_Services.h"
#include "krdll/boards/capture/Capture_Config_Calculator.h"
#include "krdll/boards/capture/Capture_Script_Host.h"
#include "krdll/boards/context/Dll_Command.h"
#include "krdll/api/interface_id_def.h"
#include "krdll/log/Debug_Log_Dumps.h"

#include <cstdio>
#include <ios>

namespace {

// KrDUTInfo::Revision takes a non-const char pointer, so the empty revision is a writable array
// and not a literal.
char empty_text[1] = "";

} // namespace

void Dut_Info_Reader::parse_version(const char* text, KrVersionNumber& version) {
  int words[4] = {static_cast<int>(version.Major), static_cast<int>(version.Minor), static_cast<int>(version.Release),
                  static_cast<int>(version.Build)};
  std::sscanf(text, "%d.%d.%d.%d", &words[0], &words[1], &words[2], &words[3]);
  version = {static_cast<KrWord>(words[0]), static_cast<KrWord>(words[1]), static_cast<KrWord>(words[2]),
             static_cast<KrWord>(words[3])};
}

bool Dut_Info_Reader::enumerated() {
  if (!board_.cypress_eeprom())
    return board_.set_error("Board has not been enumerated properly");
  if (!board_.dut_eeprom())
    return board_.set_error("DUTs have not been enumerated properly");
  return true;
}

// Needs the CPU EEPROM record to be present, since it is dereferenced here; read_dut_info checks
// for it before calling.
bool Dut_Info_Reader::unpacker_adjust_enabled() {
  const bool enabled = services_.board_property(*board_.cypress_eeprom())->enable_unpacker_param_adjust();
  board_log(KR_DEBUG_MODULE_GEN) << "Enable unpacker parameter adjustments: " << (enabled ? "YES" : "NO") << '\n';
  return enabled;
}

int Dut_Info_Reader::read_dut_info(KrDUTInfo* info, KrVersionNumber* revision) {
  if (!board_.cypress_eeprom())
    return board_.set_error("Board has not been enumerated properly"), DLL_COMMAND_RET_ERROR;
  // A missing DUT record still returns OK: the error text is set, and the host gets a zeroed
  // record whose Revision points to an empty text instead of null. A missing CPU EEPROM record, in
  // contrast, returns an error and leaves both outputs untouched.
  if (!board_.dut_eeprom()) {
    board_.set_error("DUTs have not been enumerated properly");
    *info = {};
    info->Revision = empty_text;
    *revision = {};
    return DLL_COMMAND_RET_OK;
  }
  const Dut_Eeprom& dut = *board_.dut_eeprom();
  // The record lives in the shared state, and read_xml and read_script write to it there. It is
  // reset together with priv_configs before anything is read, so a failure further down leaves no
  // configurations of an earlier call behind.
  KrDUTInfo& own = state_.dut_info;
  own = {};
  state_.priv_configs = nullptr;
  own.Type = 1;
  // A board described in XML keeps Type 1 without asking the script. Otherwise an ADC gives 1 and
  // any other kind 0, the value on which read_script fetches the DAC download parameters.
  if (!board_.xml_mode()) {
    Script_Device_Type type = SCRIPT_DEVICE_ADC;
    if (scripts_.get_type(board_.board_index(), dut_, &type) != INTERFACE_RET_OK)
      return board_.set_error("script failure getting device type"), DLL_COMMAND_RET_ERROR;
    own.Type = type == SCRIPT_DEVICE_ADC ? 1 : 0;
  }
  own.HistogramInfo = 0;
  // The text is not copied, so Revision can be used only as long as the board's DUT EEPROM record
  // keeps it.
  own.Revision = const_cast<char*>(dut.revision);
  *revision = {};
  // The version was zeroed just before, so words missing from the text come out as 0: "3" gives
  // 3.0.0.0.
  parse_version(dut.revision, *revision);

  Capture_Config_Calculator::Board_Facts facts;
  facts.memory_size = board_.cypress_eeprom()->memory_size;
  facts.adjust_unpacker = unpacker_adjust_enabled();
  facts.fpga_exists = board_.fpga_exists();
  facts.legacy_fpga = board_.interface_id() == INTERFACE_ID_LEGACY;
  Capture_Config_Calculator calculator(facts);
  if (!(board_.xml_mode() ? read_xml(calculator) : read_script(calculator)))
    return DLL_COMMAND_RET_ERROR;

  board_log(KR_DEBUG_MODULE_GEN) << "DUT Info" << '\n' << own << '\n';
  // The private records run parallel to the public ones, so the public count bounds both; a null
  // pointer skips the loop.
  for (KrWord i = 0; i < own.capture_config_count && state_.priv_configs; ++i)
    board_log(KR_DEBUG_MODULE_GEN) << "Priv[" << i << "]:" << '\n' << state_.priv_configs[i] << '\n';
  *info = own;
  return DLL_COMMAND_RET_OK;
}

bool Dut_Info_Reader::read_xml(Capture_Config_Calculator& calculator) {
  const Cypress_Eeprom& board = *board_.cypress_eeprom();
  const Dut_Eeprom& dut = *board_.dut_eeprom();
  // Has to come before the file choice below, which depends on the number of ranges found here.
  if (!calculator.read_xml_params(dut.data_params))
    return board_.set_error("%s", calculator.error().c_str());
  Root* root = board_.root();
  if (!root)
    return board_.set_error("Capture file parsing failed");
  Capture_Configurations* configurations = root->capture_configurations();
  // Configurations already in the model are used as they are; a file is looked for only when there
  // are none.
  if (configurations->count() == 0) {
    std::string file = services_.find_capture_file(board, dut);
    if (file.empty()) {
      // Exactly one range asks for default 1; any other count, 0 included, asks for default 2.
      file = services_.default_capture_file(board, calculator.range_count() == 1 ? 1 : 2);
      board_log(KR_DEBUG_MODULE_GEN) << "Capture XML not found.  Trying default:" << file << '\n';
    }
    if (!board_.load_xml(file))
      return board_.set_error("Capture file parsing failed");
    // A failed load rebuilds the model, so the configurations are looked up again.
    configurations = board_.root()->capture_configurations();
    // An empty description is only worth a warning: the count goes on as 0 and the read continues.
    if (configurations->count() == 0)
      board_log(KR_DEBUG_MODULE_GEN) << "Warning: no capture configurations defined." << '\n';
  }
  KrDUTInfo& own = state_.dut_info;
  // Only pointers to the configurations' records are kept, so they must be taken after the last
  // load_xml, which may rebuild the model.
  own.capture_config_count = static_cast<KrWord>(configurations->count());
  own.capture_configs = configurations->public_records();
  state_.priv_configs = configurations->private_records();
  return calculator.complete_xml(*configurations) || board_.set_error("%s", calculator.error().c_str());
}

// The script calls write straight into the shared record, so after a failure it may be partly
// filled, while the caller's info has not been touched.
bool Dut_Info_Reader::read_script(Capture_Config_Calculator& calculator) {
  calculator.read_script_params(board_.dut_eeprom()->data_params);
  KrDUTInfo& own = state_.dut_info;
  const KrWord board_index = board_.board_index();
  // The script is asked for DAC parameters only when Type is 0; for an ADC the DAC count and
  // pointer stay zero from the reset in read_dut_info.
  if (own.Type == 0 && scripts_.get_dac_download_parameters(board_index, dut_, &own.dac_config_count,
                                                            &own.dac_configs) != INTERFACE_RET_OK)
    return board_.set_error("script failure");
  Kr_Priv_Cap_Config* privates = nullptr;
  if (scripts_.get_capture_parameters(board_index, dut_, &own.capture_config_count, &own.capture_configs, &privates) !=
      INTERFACE_RET_OK)
    return board_.set_error("script failure");
  state_.priv_configs = privates;
  return calculator.complete_script(own.capture_config_count, own.capture_configs, privates) ||
         board_.set_error("%s", calculator.error().c_str());
}

bool Dut_Info_Reader::script_versions(KrVersionNumber* version) {
  if (!enumerated())
    return false;
  if (board_.xml_mode()) {
    // Without a model the version stays as the caller passed it, and the call still succeeds.
    if (Root* root = board_.root())
      root->parse_version(version);
    return true;
  }
  KrString text = nullptr;
  if (scripts_.version(board_.board_index(), dut_, &text) != INTERFACE_RET_OK)
    return board_.set_error("script failure");
  // Unlike in read_dut_info, the version is not zeroed first, so a null text, read as empty, or a
  // short one leaves the caller's words in place.
  parse_version(text ? text : "", *version);
  return true;
}

// The kind is a property of the capture board, so only the CPU EEPROM record is required; calling
// enumerated() would also demand the DUT record.
bool Dut_Info_Reader::dut_eeprom_type(Kr_Dut_Eeprom_Type* type) {
  if (!board_.cypress_eeprom())
    return board_.set_error("Board has not been enumerated properly");
  *type = services_.board_property(*board_.cypress_eeprom())->fmc_eeprom() ? KR_DUT_EEPROM_FMC : KR_DUT_EEPROM_STANDARD;
  return true;
}

void Dut_Info_Reader::dump_cpu_eeprom(const Cypress_Eeprom& eeprom) {
  const auto line = [] { return board_log(KR_DEBUG_MODULE_EEPROM); };
  line() << "Dumping CPU EEPROM:" << '\n';
  line() << "VID:          0x" << std::hex << eeprom.vid << std::dec << '\n';
  line() << "PID:          0x" << std::hex << eeprom.pid << std::dec << '\n';
  line() << "DID:          0x" << std::hex << eeprom.did << std::dec << '\n';
  line() << "MemorySize:   0x" << std::hex << eeprom.memory_size << std::dec << '\n';
  line() << "MemorySpeed:  0x" << std::hex << eeprom.memory_speed << std::dec << '\n';
  line() << "Description:  " << eeprom.description << '\n';
  line() << "DUT EEPROM file: " << eeprom.dut_eeprom_file << '\n';
  line() << "CPU part:     " << eeprom.cpu_part << '\n';
  line() << "FPGA part:    " << eeprom.fpga_part << '\n';
}

void Dut_Info_Reader::dump_dut_eeprom(const Dut_Eeprom& eeprom) {
  const auto line = [] { return board_log(KR_DEBUG_MODULE_EEPROM); };
  line() << "Dumping DUT EEPROM:" << '\n';
  line() << "Full name:          " << eeprom.dut_full_name << '\n';
  line() << "Name:               " << eeprom.dut_name << '\n';
  line() << "Firmware location:  " << eeprom.firmware_location << '\n';
  line() << "Data params:        " << eeprom.data_params << '\n';
  line() << "Control panel:      " << eeprom.control_panel << '\n';
  line() << "Revision:           " << eeprom.revision << '\n';
  line() << "Unpacker:           " << eeprom.unpacker << '\n';
  line() << "Unpacker options:   " << eeprom.unpacker_opts << '\n';
  line() << "Manufacturing date: " << eeprom.mfg_date << '\n';
  line() << "Good:               " << eeprom.good << '\n';
  line() << "Test date:          " << eeprom.test_date << '\n';
  line() << "Manufacturer URL:   " << eeprom.man_url << '\n';
}
