// Public definitions of the board library: the scalar types, enumerations,
// limits, records and callback types that the host program, the library and
// the device scripts share. The three are built separately, so every record
// keeps its field order and the 4-byte packing below.
#ifndef _KRDLL_DEFS_H_
#define _KRDLL_DEFS_H_

#include <cstddef>
#include <cstdint>

// Limits and address constants.
#define MAX_BOARD 16
#define MAX_DUT 1
// Sets the length of an array inside KrChannelData, so it is part of the binary layout. Raising it
// to 3 would move default_data_format from offset 88 to 92 and fail the layout checks below.
#define PUBLIC_KR_MAX_NUM_SIMULTANEOUS_CAPTURES 2
// Also an array length inside KrChannelData; changing it shifts the fields behind that array.
#define PUBLIC_KR_ACQUISITION_MAX_SAMPLES 8
#define PUBLIC_KR_MAX_CONFIGURATIONS 32
#define KR5_FPGA_REGISTER_ADDR_BASE 53248
// Base and size give the addresses 53248 to 57343, or 0xD000 to 0xDFFF.
#define KR5_FPGA_REGISTER_ADDR_SIZE 4096
#define PROBELINE_DATA_ADDR_BASE 52992
// This range runs from 52992 to 53247 and ends directly below the FPGA register range, so neither
// can grow towards the other without overlap.
#define PROBELINE_DATA_ADDR_SIZE 256
// Sets the length of channel in Kr_Dac_Cmd_Data. With 4 entries from offset 24, repeat falls at 40
// and data at 44.
#define KR_MAX_NUM_SIMULTANEOUS_DAC_CHANNELS_PROGRAMMED 4

// Scalar types.
typedef uint32_t KrBool;
typedef uint32_t KrWord;
typedef double KrDouble;
typedef char* KrString;
typedef uint8_t KrByte;
typedef uint8_t KrStreamElement;
typedef uint8_t* KrStream;
// The same underlying type as KrWord and KrBool, so the compiler accepts a board and a dut handle
// in swapped order, or an index in place of a handle.
typedef uint32_t KrHandle;
// An array type: a terminated string has room for 127 characters, and as a function parameter it
// decays to a pointer and loses its length.
typedef char KrStr128[128];

// Enumerations. The value kinds of the host API count up from 0x1000000 so
// that a zeroed field is never a valid value; a name ending in _MAX is a
// count, never a value.
enum Kr_Return { KR_RETURN_OK = 0, KR_RETURN_ERROR_NON_FATAL = 1, KR_RETURN_ERROR = 2 };

// The format decides how raw bits become numbers. In 8 bits, zero is 0x80 in offset binary but
// 0x00 in two's complement, so the wrong choice displaces samples by half the range.
enum KrDataFormat { KrBinaryFormat = 0x1000000, KrOffsetBinaryFormat = 0x1000001, KrTwosComplementFormat = 0x1000002 };
typedef KrDataFormat Kr_Data_Format;

enum Kr_Dut_Eeprom_Type { KR_DUT_EEPROM_STANDARD = 0, KR_DUT_EEPROM_FMC = 1 };

// Counts from 0, as Kr_Return, Kr_Dut_Eeprom_Type and Kr_Debug_Module do, so here a zeroed
// variable is a real value: it asks for a download.
enum Kr_Dac_Cmd { KR_DAC_CMD_DOWNLOAD_DATA = 0, KR_DAC_CMD_START_SOURCING = 1, KR_DAC_CMD_STOP_SOURCING = 2 };

// The order matches the union members in KrControlDefinition. For example, 0x1000003 goes with
// Button.
enum KrRegisterControl {
  KrNumericEdit = 0x1000000,
  KrSpinEdit = 0x1000001,
  KrComboBox = 0x1000002,
  KrButton = 0x1000003,
  KrText = 0x1000004,
  KrCheckbox = 0x1000005,
  KrRadioButton = 0x1000006,
  KrSlider = 0x1000007,
  KrLevel1Register = 0x1000008
};

// Accompanies values that are stored as doubles whichever kind is chosen; a double holds any
// 32-bit integer exactly.
enum KrNumValueType { KrHex = 0x1000000, KrInteger = 0x1000001, KrFloat = 0x1000002 };

// The enumerators are codes, not widths: KR_BIT_SIZE_8 is 0x1000000, not 8, and has to be
// translated before any arithmetic.
enum KrBitSize { KR_BIT_SIZE_8 = 0x1000000, KR_BIT_SIZE_16 = 0x1000001 };

enum KrRegisterType {
  KR_REGISTER_TYPE_READ_ONLY = 0x1000000,
  KR_REGISTER_TYPE_READ_WRITE = 0x1000001,
  KR_REGISTER_TYPE_WRITE_ONLY = 0x1000002
};

enum KrRegisterAction { KR_REGISTER_ACTION_READ = 0x1000000, KR_REGISTER_ACTION_WRITE = 0x1000001 };

// Compare against the names. The low bit is no on/off flag, because disconnect precedes connect
// while power on precedes power off.
enum Kr_Hw_Change_Id {
  KR_HW_CHANGE_BOARD_DISCONNECT = 0x1000000,
  KR_HW_CHANGE_BOARD_CONNECT = 0x1000001,
  KR_HW_CHANGE_DUT_DISCONNECT = 0x1000002,
  KR_HW_CHANGE_DUT_CONNECT = 0x1000003,
  KR_HW_CHANGE_POWER_ON = 0x1000004,
  KR_HW_CHANGE_POWER_OFF = 0x1000005
};

// The type name keeps its historical single-s spelling; the enumerators do not.
enum Kr_Mesage_Box_Id {
  KR_MESSAGE_BOX_WARNING = 0x1000000,
  KR_MESSAGE_BOX_ERROR = 0x1000001,
  KR_MESSAGE_BOX_INFORMATION = 0x1000002,
  KR_MESSAGE_BOX_CONFIRMATION = 0x1000003
};

// Three of these have a union member for their details: the hardware change, the message box and
// the channel data selection. For the other three the union has no member, so a handler should not
// read param.
enum Kr_Dll_Event_Id {
  KR_DLL_EVENT_HW_CHANGE = 0x1000000,
  KR_DLL_EVENT_MESSAGE_BOX = 0x1000001,
  KR_DLL_EVENT_DUT_EEPROM_RELOADED = 0x1000002,
  KR_DLL_EVENT_CYPRESS_EEPROM_RELOADED = 0x1000003,
  KR_DLL_EVENT_SIMULATOR_LOADED = 0x1000004,
  KR_DLL_EVENT_CHANNEL_DATA_SELECTION_CHANGED = 0x1000005
};

enum Kr_Debug_Module {
  KR_DEBUG_MODULE_GEN = 0,
  KR_DEBUG_MODULE_CMD = 1,
  KR_DEBUG_MODULE_CMD_API = 2,
  KR_DEBUG_MODULE_INTERNAL = 3,
  KR_DEBUG_MODULE_SEARCH = 4,
  KR_DEBUG_MODULE_USB = 5,
  KR_DEBUG_MODULE_QUILLON = 6,
  KR_DEBUG_MODULE_EEPROM = 7,
  KR_DEBUG_MODULE_CLOCK = 8,
  KR_DEBUG_MODULE_CAPTURE = 9,
  KR_DEBUG_MODULE_LOAD_FPGA = 10,
  KR_DEBUG_MODULE_BOARD_STATE = 11,
  KR_DEBUG_MODULE_BOARD_STATE_POLLING = 12,
  KR_DEBUG_MODULE_FILE = 13,
  KR_DEBUG_MODULE_TEST_MODE = 14,
  KR_DEBUG_MODULE_SCRIPT_EP = 15,
  KR_DEBUG_MODULE_SCRIPT_EP_FACTORY = 16,
  KR_DEBUG_MODULE_SCRIPT = 17,
  KR_DEBUG_MODULE_CB = 18,
  KR_DEBUG_MODULE_XML_LIB = 19,
  KR_DEBUG_MODULE_UTILS = 20,
  // The values run from 0 without gaps, so this can size an array indexed by module. It is written
  // out by hand and must be raised when a module is added.
  KR_DEBUG_MODULE_MAX = 21
};

enum Kr_Debug_Access_Method {
  KR_DEBUG_ACCESS_MEMORY_MAPPED = 0x1000000,
  KR_DEBUG_ACCESS_SPI = 0x1000001,
  KR_DEBUG_ACCESS_PORT_FPGA_REGISTER = 0x1000002,
  KR_DEBUG_ACCESS_I2C = 0x1000003,
  KR_DEBUG_ACCESS_CYPRESS_SFR = 0x1000004,
  KR_DEBUG_ACCESS_PRIVATE = 0x1000005,
  // One past the last method. As the values start at 0x1000000, it cannot size an array directly;
  // the number of methods is the difference from the first value, 6.
  KR_DEBUG_ACCESS_MAX = 0x1000006
};

// Records that cross the exported API: every field aligned to at most 4
// bytes, so a KrDouble may follow a 4-byte field directly.
#pragma pack(push, 4)

struct KrVersionNumber {
  KrWord Major;
  KrWord Minor;
  KrWord Release;
  KrWord Build;
};
typedef KrVersionNumber Kr_Version_Number;

struct KrChannelData {
  KrString Name;
  // Fields named in this way hold their place in the layout. Dropping this one would move
  // TransferMinSize from offset 12 to 8.
  KrWord __u1__;
  KrWord TransferMinSize;
  KrWord TransferMaxSize;
  KrWord num_channels_returned_to_user;
  KrWord __u2__;
  KrWord __u3__;
  KrWord __u4__[PUBLIC_KR_MAX_NUM_SIMULTANEOUS_CAPTURES];
  KrWord __u5__;
  KrWord __u6__;
  KrWord __u7__;
  KrWord __u8__;
  KrWord __u9__[PUBLIC_KR_ACQUISITION_MAX_SAMPLES];
  KrDataFormat default_data_format;
  KrWord BitSize;
  // Aligned to 8 bytes in the first element of an array only: with a stride of 108 the next one
  // lies at offset 204. Read it through the record, not through a plain double pointer.
  KrDouble __u10__;
  KrBool sampling_freq_changes;
};
typedef KrChannelData Kr_Capture_Configuration;

struct Kr_Dac_Download_Configuration {
  KrString name;
  KrWord bit_width;
  // Follows a 4-byte field directly at offset 12; without the packing it would move to 16.
  KrDouble min_freq;
  KrDouble max_freq;
  KrWord min_transfer_size;
  KrWord max_transfer_size;
  KrWord max_num_channels;
};

struct KrDUTInfo {
  KrDouble __u1__;
  KrDouble __u2__;
  KrWord Type;
  KrWord __u3__;
  KrWord HistogramInfo;
  KrWord capture_config_count;
  // Points to capture_config_count records kept outside this one, so a lasting copy must copy the
  // array too.
  Kr_Capture_Configuration* capture_configs;
  KrString Revision;
  KrWord __u4__;
  KrWord __u5__;
  KrWord __u6__[8];
  KrWord dac_config_count;
  // The pointer lies at offset 92, which is not a multiple of 8, and is read correctly only
  // through the packed record.
  Kr_Dac_Download_Configuration* dac_configs;
};
typedef KrDUTInfo Kr_Dut_Info;

struct KrCaptureSetup {
  KrDouble __u1__;
  KrWord TransferSize;
  KrWord ChannelDataIndex;
  KrWord HistogramEnable;
  KrWord HistogramMaxBin;
  // Zero is not a valid format, so clearing the record is not enough: this field must be set
  // before use.
  KrDataFormat DataFormat;
  KrWord __u2__;
  KrWord __u3__;
  KrWord __u4__;
  KrWord __u5__;
  KrWord __u6__;
  KrWord num_acqs_per_strm;
};
typedef KrCaptureSetup Kr_Capture_Request;

struct Kr_Dac_Cmd_Data {
  KrWord configuration;
  KrDouble freq;
  KrDataFormat data_format;
  KrWord transfer_size;
  // Must not exceed the 4 entries of channel.
  KrWord num_channels;
  KrWord channel[KR_MAX_NUM_SIMULTANEOUS_DAC_CHANNELS_PROGRAMMED];
  KrBool repeat;
  KrWord* data;
};

struct Kr_Gui_Tab {
  KrString caption;
  KrString tags;
  KrWord level;
};

struct KrNumericEditDefinition {
  KrDouble Min;
  KrDouble Max;
  KrDouble Value;
  KrWord DecimalPlaces;
  KrNumValueType Type;
  KrString Caption;
  KrString Hint;
  KrString Units;
  KrBool Highlighted;
  KrBool Enabled;
};

// Increment sits in the middle, so DecimalPlaces is at offset 32 rather than 24 as in the numeric
// edit, and the two records cannot stand in for each other.
struct KrSpinEditDefinition {
  KrDouble Min;
  KrDouble Max;
  KrDouble Value;
  KrDouble Increment;
  KrWord DecimalPlaces;
  KrNumValueType Type;
  KrString Caption;
  KrString Hint;
  KrString Units;
  KrBool Highlighted;
  KrBool Enabled;
};

struct KrComboBoxDefinition {
  // One count covers both ItemList and Values, so the two arrays must be kept the same length.
  KrWord ItemCount;
  char** ItemList;
  KrWord* Values;
  KrWord ItemSelected;
  KrString Caption;
  KrString Hint;
  KrString Units;
  KrBool Highlighted;
  KrBool Enabled;
};

struct KrButtonDefinition {
  KrString Caption;
  KrString Hint;
  KrBool Enabled;
};

struct KrTextDefinition {
  KrString Text;
  KrBool Enabled;
};

struct KrCheckBoxDefinition {
  KrString Caption;
  KrString Hint;
  KrBool Checked;
  // Enabled comes before Highlighted here and in the radio button, but after it in the edit and
  // combo box records. An initializer copied from those would swap the two flags silently.
  KrBool Enabled;
  KrBool Highlighted;
};

struct KrRadioButtonDefinition {
  KrString Caption;
  KrString Hint;
  KrBool Checked;
  // Pushes Enabled to offset 24, where the check box has it at 20.
  KrWord GroupNumber;
  KrBool Enabled;
  KrBool Highlighted;
};

// The range and value are unsigned words, so unlike the edit controls a slider cannot express
// negative or fractional values.
struct KrSliderDefinition {
  KrWord Min;
  KrWord Max;
  KrWord Value;
  KrWord Width;
  KrString Units;
  KrString Caption;
  KrString Hint;
  KrBool Enabled;
};

struct KrLevel1RegisterDefinition {
  KrWord Address;
  KrString Hint;
  KrWord Value;
  KrBitSize DataWidth;
  KrBitSize AddressWidth;
  KrRegisterType RegisterType;
  KrRegisterAction Action;
};

// Type names which member of the union is valid.
struct KrControlDefinition {
  // Set this together with the union member: most members contain pointers, and reading the wrong
  // one would take other data for an address.
  KrRegisterControl Type;
  union {
    KrNumericEditDefinition NumericEdit;
    KrSpinEditDefinition SpinEdit;
    KrComboBoxDefinition ComboBox;
    KrButtonDefinition Button;
    KrTextDefinition Text;
    KrCheckBoxDefinition CheckBox;
    KrRadioButtonDefinition RadioButton;
    KrSliderDefinition Slider;
    KrLevel1RegisterDefinition Level1Register;
  };
};

struct Kr_Hw_Change_Param {
  Kr_Hw_Change_Id id;
  KrWord board_index;
  KrWord dut_index;
};

struct Kr_Message_Box_Param {
  Kr_Mesage_Box_Id id;
  KrString Caption;
  KrString Message;
  KrBool Enabled;
};

struct Kr_Channel_Data_Selection_Changed_Params {
  KrWord board_index;
  KrWord dut_index;
  KrWord channel_data_index;
};

// The message box is the largest member at 24 bytes, so the shorter ones leave the tail unused.
union Kr_Dll_Event_Param_Union {
  Kr_Hw_Change_Param hw_change;
  Kr_Message_Box_Param message_box;
  Kr_Channel_Data_Selection_Changed_Params channel_data_selection_changed;
};

// id says which member of param is valid; some events carry none.
struct Kr_Dll_Event_Param {
  Kr_Dll_Event_Id id;
  Kr_Dll_Event_Param_Union param;
};

// Has the same fields as Kr_Dll_Event_Param but is a separate type; a change to one does not carry
// over to the other.
struct Kr_Dll_Data_Param {
  Kr_Dll_Event_Id id;
  Kr_Dll_Event_Param_Union param;
};

#pragma pack(pop)

// Callbacks of the host, called by the library on its worker thread.
typedef KrBool (*KrDllEventCallback)(Kr_Dll_Event_Param* event_param);
typedef KrBool (*KrDllDataCallback)(Kr_Dll_Data_Param* data_param);
typedef KrBool (*KrGuiChangeCallback)(KrHandle board, KrHandle dut, KrWord tab_index, KrWord control_index,
                                      KrControlDefinition* definition);

// Enumerations are 32 bits wide on every side of the interface.
static_assert(sizeof(Kr_Return) == 4 && sizeof(KrDataFormat) == 4 && sizeof(Kr_Dut_Eeprom_Type) == 4 &&
                  sizeof(Kr_Dac_Cmd) == 4 && sizeof(KrRegisterControl) == 4 && sizeof(KrNumValueType) == 4 &&
                  sizeof(KrBitSize) == 4 && sizeof(KrRegisterType) == 4 && sizeof(KrRegisterAction) == 4 &&
                  sizeof(Kr_Hw_Change_Id) == 4 && sizeof(Kr_Mesage_Box_Id) == 4 && sizeof(Kr_Dll_Event_Id) == 4 &&
                  sizeof(Kr_Debug_Module) == 4 && sizeof(Kr_Debug_Access_Method) == 4,
              "enumerations must be 32 bits wide");

// The 64-bit layout that the host, the library and the scripts all read.
#if defined(__LP64__)
static_assert(sizeof(KrVersionNumber) == 16);
// Sizes are checked as well as offsets because an array of these records is stepped through by
// size.
static_assert(sizeof(Kr_Capture_Configuration) == 108);
static_assert(offsetof(Kr_Capture_Configuration, TransferMinSize) == 12);
static_assert(offsetof(Kr_Capture_Configuration, num_channels_returned_to_user) == 20);
static_assert(offsetof(Kr_Capture_Configuration, default_data_format) == 88);
static_assert(offsetof(Kr_Capture_Configuration, BitSize) == 92);
static_assert(offsetof(Kr_Capture_Configuration, __u10__) == 96);
static_assert(offsetof(Kr_Capture_Configuration, sampling_freq_changes) == 104);
static_assert(sizeof(Kr_Dac_Download_Configuration) == 40);
static_assert(offsetof(Kr_Dac_Download_Configuration, min_freq) == 12);
static_assert(sizeof(KrDUTInfo) == 100);
static_assert(offsetof(KrDUTInfo, Type) == 16);
static_assert(offsetof(KrDUTInfo, capture_config_count) == 28);
static_assert(offsetof(KrDUTInfo, capture_configs) == 32);
static_assert(offsetof(KrDUTInfo, Revision) == 40);
static_assert(offsetof(KrDUTInfo, dac_config_count) == 88);
static_assert(offsetof(KrDUTInfo, dac_configs) == 92);
static_assert(sizeof(Kr_Capture_Request) == 52);
static_assert(offsetof(Kr_Capture_Request, TransferSize) == 8);
static_assert(offsetof(Kr_Capture_Request, DataFormat) == 24);
static_assert(offsetof(Kr_Capture_Request, num_acqs_per_strm) == 48);
static_assert(sizeof(Kr_Dac_Cmd_Data) == 52);
static_assert(offsetof(Kr_Dac_Cmd_Data, freq) == 4);
static_assert(offsetof(Kr_Dac_Cmd_Data, channel) == 24);
static_assert(offsetof(Kr_Dac_Cmd_Data, data) == 44);
// Two 8-byte pointers and one word; natural alignment would pad this to 24.
static_assert(sizeof(Kr_Gui_Tab) == 20);
static_assert(sizeof(KrNumericEditDefinition) == 64);
static_assert(sizeof(KrSpinEditDefinition) == 72);
static_assert(sizeof(KrComboBoxDefinition) == 56);
static_assert(offsetof(KrComboBoxDefinition, ItemList) == 4);
static_assert(sizeof(KrButtonDefinition) == 20);
static_assert(sizeof(KrTextDefinition) == 12);
static_assert(sizeof(KrCheckBoxDefinition) == 28);
static_assert(sizeof(KrRadioButtonDefinition) == 32);
static_assert(sizeof(KrSliderDefinition) == 44);
static_assert(sizeof(KrLevel1RegisterDefinition) == 32);
static_assert(offsetof(KrLevel1RegisterDefinition, Hint) == 4);
// The 4-byte Type plus the largest member, the spin edit at 72. A larger control record would
// raise this and change the stride of control arrays.
static_assert(sizeof(KrControlDefinition) == 76);
static_assert(offsetof(KrControlDefinition, NumericEdit) == 4);
static_assert(sizeof(Kr_Hw_Change_Param) == 12);
static_assert(sizeof(Kr_Message_Box_Param) == 24);
static_assert(sizeof(Kr_Channel_Data_Selection_Changed_Params) == 12);
static_assert(sizeof(Kr_Dll_Event_Param_Union) == 24);
// The 4-byte id plus the 24-byte union, whichever event is carried.
static_assert(sizeof(Kr_Dll_Event_Param) == 28);
static_assert(sizeof(Kr_Dll_Data_Param) == 28);
#endif

#endif
