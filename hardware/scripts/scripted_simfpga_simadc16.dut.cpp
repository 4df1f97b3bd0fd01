// The simulated 16-bit ADC driven by a device script: one register tab with
// a power-mode box, a test-pattern box and a read-only status text that
// follows the power mode, one capture configuration (16-bit two's
// complement, two samples per 32-bit FPGA word), and general access served
// from the script's register image.
#include "gen_access.h"
#include "spi_auto_mode.h"
#include "utils.h"

#include <cstdio>
#include <cstring>

namespace {

enum { REG_CHIP_ID = 0x00, REG_POWER = 0x10, REG_OUTPUT_FORMAT = 0x11, REG_TEST_PATTERN = 0x20 };
enum { CONTROL_POWER = 0, CONTROL_PATTERN = 1, CONTROL_STATUS = 2, CONTROL_COUNT = 3 };

const char* const power_names[] = {"Off", "Normal", "Low power", "Standby"};
const char* const pattern_names[] = {"Off", "Checkerboard", "All ones", "Ramp"};

// All state of one simulated ADC, made by create and deleted by destroy. The controls hold
// pointers into this same object (item lists, values, status text), so a copied or moved instance
// would still point into the old one.
struct Scripted_Adc {
  Dut_Eeprom identity;
  Gen_Access_Registers registers;
  Kr_Gui_Tab tabs[1];
  KrControlDefinition controls[CONTROL_COUNT];
  char* power_items[4];
  KrWord power_values[4];
  char* pattern_items[4];
  KrWord pattern_values[4];
  char status[64];
  Kr_Capture_Configuration capture;
  Kr_Priv_Cap_Config capture_private;
};

// Fills a four-entry combo box. The caller's items and values arrays are stored by pointer, so
// they need four elements each and must live as long as the control. Each value equals its index,
// which lets a selected index be written to a register unchanged.
void make_combo(KrControlDefinition& control, const char* caption, char** items, KrWord* values,
                const char* const* names, KrWord selected) {
  control.Type = KrComboBox;
  control.ComboBox.Caption = const_cast<char*>(caption);
  control.ComboBox.Hint = const_cast<char*>(caption);
  control.ComboBox.Units = const_cast<char*>("");
  control.ComboBox.ItemCount = 4;
  control.ComboBox.ItemList = items;
  control.ComboBox.Values = values;
  for (KrWord i = 0; i < 4; ++i) {
    items[i] = const_cast<char*>(names[i]);
    values[i] = i;
  }
  control.ComboBox.ItemSelected = selected;
  control.ComboBox.Enabled = 1;
}

// Rebuilds the status text from the power register, so that register must be written before this
// is called.
void update_status(Scripted_Adc* adc) {
  // The mask keeps the index inside the four names whatever the register holds: 0x12 gives 2, "Low
  // power".
  std::snprintf(adc->status, sizeof adc->status, "Power: %s", power_names[adc->registers.value[REG_POWER] & 3]);
  KrControlDefinition& status = adc->controls[CONTROL_STATUS];
  status.Type = KrText;
  status.Text.Text = adc->status;
  status.Text.Enabled = 1;
}

// Describes the single capture configuration. The figures depend on each other and must change
// together: one 4-byte FPGA word per acquisition carries one channel with two 16-bit samples,
// since 2 * 16 bits = 4 bytes.
void build_capture(Scripted_Adc* adc) {
  Kr_Capture_Configuration& capture = adc->capture;
  Kr_Priv_Cap_Config& hardware = adc->capture_private;
  capture.Name = const_cast<char*>("Normal");
  capture.TransferMinSize = 256;
  capture.TransferMaxSize = 65536;
  capture.num_channels_returned_to_user = 1;
  capture.default_data_format = KrTwosComplementFormat;
  capture.BitSize = 16;
  capture.sampling_freq_changes = 1;
  hardware.num_bytes_per_fpga_word = 4;
  hardware.num_fpga_words_per_acq = 1;
  hardware.num_bytes_per_acq = 4;
  hardware.num_channels_per_acq = 1;
  hardware.num_samples_per_channel_per_acq = 2;
  // With 4 bytes per acquisition, 8192 acquisitions come to 32768 bytes per buffer.
  hardware.max_num_acqs_per_buf = 8192;
  hardware.max_num_bufs_per_set = 4;
  hardware.num_sets = 1;
  // The first sample takes bits 0 to 15 of the word and the second bits 16 to 31, so 0x00020001
  // holds 1 and then 2.
  hardware.sample_lsb_positions[0] = 0;
  hardware.sample_lsb_positions[1] = 16;
  hardware.tot_num_channels = 1;
  hardware.channel_input_selection[0] = 0;
  hardware.num_selectable_hw_data_streams = 1;
}

} // namespace

// Builds the object that the other entry functions receive. The board only has to exist; its
// pointer is not kept.
void* scripted_simfpga_simadc16_create(void* board) {
  if (!board)
    return nullptr;
  const Dut_Eeprom* identity = nullptr;
  const Fmc_Eeprom* fmc = nullptr;
  script_get_params_dut_create(&identity, &fmc);
  // The braces zero every register and field, so only values other than zero need setting below.
  // Both the power and pattern registers start at 0, which matches the selection 0 given to their
  // combo boxes.
  Scripted_Adc* adc = new Scripted_Adc{};
  if (identity)
    adc->identity = *identity;
  adc->registers.value[REG_CHIP_ID] = 0x5A;
  adc->registers.value[REG_OUTPUT_FORMAT] = 0x01;
  adc->tabs[0].caption = const_cast<char*>("ADC");
  adc->tabs[0].tags = const_cast<char*>("");
  make_combo(adc->controls[CONTROL_POWER], "Power mode", adc->power_items, adc->power_values, power_names, 0);
  make_combo(adc->controls[CONTROL_PATTERN], "Test pattern", adc->pattern_items, adc->pattern_values, pattern_names, 0);
  // Runs after the zeroed registers are in place, so the first text reads "Power: Off".
  update_status(adc);
  build_capture(adc);
  return adc;
}

Interface_Ret scripted_simfpga_simadc16_destroy(void* object) {
  delete static_cast<Scripted_Adc*>(object);
  return INTERFACE_RET_OK;
}

Interface_Ret scripted_simfpga_simadc16_get_type(void*) { return script_set_return_type(SCRIPT_DEVICE_ADC); }

Interface_Ret scripted_simfpga_simadc16_get_clock_frequency(void*) { return script_set_return_clock_frequency(100e6); }

// Hands out a pointer into the object rather than a temporary, as the other enumeration functions
// here do.
Interface_Ret scripted_simfpga_simadc16_gui_tab_enum(void* object) {
  Scripted_Adc* adc = static_cast<Scripted_Adc*>(object);
  return script_set_return_gui_tab_enum(1, adc->tabs);
}

Interface_Ret scripted_simfpga_simadc16_gui_tabs_title(void*) {
  return script_set_return_gui_tabs_title("Simulated 16-bit ADC");
}

Interface_Ret scripted_simfpga_simadc16_gui_control_enum(void* object) {
  Scripted_Adc* adc = static_cast<Scripted_Adc*>(object);
  KrWord tab = 0;
  script_get_params_gui_control_enum(&tab);
  // Only one tab is offered, so any other index is an error.
  if (tab != 0)
    return INTERFACE_RET_ERROR;
  return script_set_return_gui_control_enum(CONTROL_COUNT, adc->controls);
}

// A new power mode or pattern goes into the register image; the status text
// follows the power mode and is reported back as changed by the script.
Interface_Ret scripted_simfpga_simadc16_gui_control_change(void* object) {
  Scripted_Adc* adc = static_cast<Scripted_Adc*>(object);
  KrWord tab = 0;
  KrWord control = 0;
  const KrControlDefinition* definition = nullptr;
  script_get_params_gui_control_change(&tab, &control, &definition);
  // The order matters: the pointer is tested before it is used, and the type before the combo box
  // fields are read. The limit of 3 matches the four items, and the type test also turns away a
  // text control.
  if (tab != 0 || !definition || definition->Type != KrComboBox || definition->ComboBox.ItemSelected > 3)
    return INTERFACE_RET_ERROR;
  const KrWord selected = definition->ComboBox.ItemSelected;
  if (control == CONTROL_POWER) {
    // The result can be ignored because REG_POWER lies inside the image and 8 is an accepted
    // width.
    gen_access_write(&adc->registers, REG_POWER, 8, selected);
    // The stored control is updated too, so a later control enumeration shows the current choice
    // and not the initial one.
    adc->controls[CONTROL_POWER].ComboBox.ItemSelected = selected;
    update_status(adc);
    return script_request_gui_control_changed(0, CONTROL_STATUS, &adc->controls[CONTROL_STATUS]);
  }
  if (control == CONTROL_PATTERN) {
    // No other control depends on the pattern, so nothing is reported as changed and the register
    // write's result is the answer.
    adc->controls[CONTROL_PATTERN].ComboBox.ItemSelected = selected;
    return gen_access_write(&adc->registers, REG_TEST_PATTERN, 8, selected);
  }
  return INTERFACE_RET_ERROR;
}

Interface_Ret scripted_simfpga_simadc16_get_capture_parameters(void* object) {
  Scripted_Adc* adc = static_cast<Scripted_Adc*>(object);
  return script_set_return_capture_parameters(1, &adc->capture, &adc->capture_private);
}

// Answers a debug read from the register image. Only SPI is served; bus, device and address width
// are fetched but do not affect the result. An 8-bit read of address 0x00 on a new object returns
// 0x5A.
Interface_Ret scripted_simfpga_simadc16_general_access_rd(void* object) {
  Scripted_Adc* adc = static_cast<Scripted_Adc*>(object);
  Kr_Debug_Access_Method method = KR_DEBUG_ACCESS_SPI;
  KrWord bus = 0, device = 0, address_bits = 0, address = 0, data_bits = 0;
  script_get_params_general_access_rd(&method, &bus, &device, &address_bits, &address, &data_bits);
  if (method != KR_DEBUG_ACCESS_SPI)
    return INTERFACE_RET_ERROR_NOT_SUPPORTED;
  KrWord value = 0;
  // Relies on INTERFACE_RET_OK being zero: any other result enters the branch and is passed on
  // before a value is returned.
  if (const Interface_Ret result = gen_access_read(&adc->registers, address, data_bits, &value))
    return result;
  return script_set_return_general_access_rd(value);
}

// A write is checked against the SPI word the capture board would send.
Interface_Ret scripted_simfpga_simadc16_general_access_wr(void* object) {
  Scripted_Adc* adc = static_cast<Scripted_Adc*>(object);
  Kr_Debug_Access_Method method = KR_DEBUG_ACCESS_SPI;
  KrWord bus = 0, device = 0, address_bits = 0, address = 0, data_bits = 0, value = 0;
  script_get_params_general_access_wr(&method, &bus, &device, &address_bits, &address, &data_bits, &value);
  if (method != KR_DEBUG_ACCESS_SPI)
    return INTERFACE_RET_ERROR_NOT_SUPPORTED;
  KrWord word = 0;
  // Only the success of the packing counts; the word itself is not used. A 15-bit address with 16
  // data bits fits exactly (1 + 15 + 16 = 32), while a 16-bit address with 16 data bits is refused
  // before the register changes.
  if (const Interface_Ret result = spi_auto_mode_pack(false, address, address_bits, value, data_bits, &word))
    return result;
  return gen_access_write(&adc->registers, address, data_bits, value);
}

Interface_Ret scripted_simfpga_simadc16_version() { return script_set_return_version("1.0.0.0"); }
