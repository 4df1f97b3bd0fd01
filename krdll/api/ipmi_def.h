// IPMI platform-management FRU records: the identity that an FMC DUT keeps
// in its EEPROM, as the library's FRU parser fills them; followed by the FMC
// codes that the FMC records use. Natural alignment.
#ifndef _IPMI_DEF_H_
#define _IPMI_DEF_H_

#include "krdll_defs.h"

// Lays out a parsed FRU image as fixed structs that are part of the library's binary interface. A
// caller fills Ipmi_Parse_Request with the image, arrays and their capacities, and a pointer to an
// Ipmi_Eeprom for the result. That result embeds one record per FRU area, while parts that vary in
// number, such as custom fields and multi-records, are reached through a count and a pointer. Text
// stays as raw Ipmi_Field bytes, so readers need its type and language to decode it. The
// assertions at the end pin sizes and offsets, so a changed member stops the build.
typedef uint8_t Ipmi_Byte;
// As a struct member this array type embeds all 257 bytes by value, but as a function parameter it
// decays to a pointer, where sizeof no longer gives 257.
typedef Ipmi_Byte Ipmi_String[257];
typedef uint16_t Ipmi_Unicode_String[129];

// The standard's language codes in its order, plus two of the library's own.
enum Ipmi_Lang_Code {
  IPMI_LANG_ENGLISH = 0,
  IPMI_LANG_AFAR = 1,
  IPMI_LANG_ABKHAZIAN = 2,
  IPMI_LANG_AFRIKAANS = 3,
  IPMI_LANG_AMHARIC = 4,
  IPMI_LANG_ARABIC = 5,
  IPMI_LANG_ASSAMESE = 6,
  IPMI_LANG_AYMARA = 7,
  IPMI_LANG_AZERBAIJANI = 8,
  IPMI_LANG_BASHKIR = 9,
  IPMI_LANG_BYELORUSSIAN = 10,
  IPMI_LANG_BULGARIAN = 11,
  IPMI_LANG_BIHARI = 12,
  IPMI_LANG_BISLAMA = 13,
  IPMI_LANG_BENGALI = 14,
  IPMI_LANG_TIBETAN = 15,
  IPMI_LANG_BRETON = 16,
  IPMI_LANG_CATALAN = 17,
  IPMI_LANG_CORSICAN = 18,
  IPMI_LANG_CZECH = 19,
  IPMI_LANG_WELSH = 20,
  IPMI_LANG_DANISH = 21,
  IPMI_LANG_GERMAN = 22,
  IPMI_LANG_BHUTANI = 23,
  IPMI_LANG_GREEK = 24,
  // English has three codes in this enumeration, 0, 25 and 255, so a test for English text against
  // IPMI_LANG_ENGLISH alone misses two of them.
  IPMI_LANG_ENGLISH1 = 25,
  IPMI_LANG_ESPERANTO = 26,
  IPMI_LANG_SPANISH = 27,
  IPMI_LANG_ESTONIAN = 28,
  IPMI_LANG_BASQUE = 29,
  IPMI_LANG_PERSIAN = 30,
  IPMI_LANG_FINNISH = 31,
  IPMI_LANG_FIJI = 32,
  IPMI_LANG_FAEROESE = 33,
  IPMI_LANG_FRENCH = 34,
  IPMI_LANG_FRISIAN = 35,
  IPMI_LANG_IRISH = 36,
  IPMI_LANG_SCOTS_GAELIC = 37,
  IPMI_LANG_GALICIAN = 38,
  IPMI_LANG_GUARANI = 39,
  IPMI_LANG_GUJARATI = 40,
  IPMI_LANG_HAUSA = 41,
  IPMI_LANG_HINDI = 42,
  IPMI_LANG_CROATIAN = 43,
  IPMI_LANG_HUNGARIAN = 44,
  IPMI_LANG_ARMENIAN = 45,
  IPMI_LANG_INTERLINGUA = 46,
  IPMI_LANG_INTERLINGUE = 47,
  IPMI_LANG_INUPIAK = 48,
  IPMI_LANG_INDONESIAN = 49,
  IPMI_LANG_ICELANDIC = 50,
  IPMI_LANG_ITALIAN = 51,
  IPMI_LANG_HEBREW = 52,
  IPMI_LANG_JAPANESE = 53,
  IPMI_LANG_YIDDISH = 54,
  IPMI_LANG_JAVANESE = 55,
  IPMI_LANG_GEORGIAN = 56,
  IPMI_LANG_KAZAKH = 57,
  IPMI_LANG_GREENLANDIC = 58,
  IPMI_LANG_CAMBODIAN = 59,
  IPMI_LANG_KANNADA = 60,
  IPMI_LANG_KOREAN = 61,
  IPMI_LANG_KASHMIRI = 62,
  IPMI_LANG_KURDISH = 63,
  IPMI_LANG_KIRGHIZ = 64,
  IPMI_LANG_LATIN = 65,
  IPMI_LANG_LINGALA = 66,
  IPMI_LANG_LAOTHIAN = 67,
  IPMI_LANG_LITHUANIAN = 68,
  IPMI_LANG_LATVIAN = 69,
  IPMI_LANG_MALAGASY = 70,
  IPMI_LANG_MAORI = 71,
  IPMI_LANG_MACEDONIAN = 72,
  IPMI_LANG_MALAYALAM = 73,
  IPMI_LANG_MONGOLIAN = 74,
  IPMI_LANG_MOLDAVIAN = 75,
  IPMI_LANG_MARATHI = 76,
  IPMI_LANG_MALAY = 77,
  IPMI_LANG_MALTESE = 78,
  IPMI_LANG_BURMESE = 79,
  IPMI_LANG_NAURU = 80,
  IPMI_LANG_NEPALI = 81,
  IPMI_LANG_DUTCH = 82,
  IPMI_LANG_NORWEGIAN = 83,
  IPMI_LANG_OCCITAN = 84,
  IPMI_LANG_OROMO = 85,
  IPMI_LANG_ORIYA = 86,
  IPMI_LANG_PUNJABI = 87,
  IPMI_LANG_POLISH = 88,
  IPMI_LANG_PASHTO = 89,
  IPMI_LANG_PORTUGUESE = 90,
  IPMI_LANG_QUECHUA = 91,
  IPMI_LANG_RHAETO_ROMANCE = 92,
  IPMI_LANG_KIRUNDI = 93,
  IPMI_LANG_ROMANIAN = 94,
  IPMI_LANG_RUSSIAN = 95,
  IPMI_LANG_KINYARWANDA = 96,
  IPMI_LANG_SANSKRIT = 97,
  IPMI_LANG_SINDHI = 98,
  IPMI_LANG_SANGRO = 99,
  IPMI_LANG_SERBO_CROATIAN = 100,
  IPMI_LANG_SINGHALESE = 101,
  IPMI_LANG_SLOVAK = 102,
  IPMI_LANG_SLOVENIAN = 103,
  IPMI_LANG_SAMOAN = 104,
  IPMI_LANG_SHONA = 105,
  IPMI_LANG_SOMALI = 106,
  IPMI_LANG_ALBANIAN = 107,
  IPMI_LANG_SERBIAN = 108,
  IPMI_LANG_SISWATI = 109,
  IPMI_LANG_SESOTHO = 110,
  IPMI_LANG_SUNDANESE = 111,
  IPMI_LANG_SWEDISH = 112,
  IPMI_LANG_SWAHILI = 113,
  IPMI_LANG_TAMIL = 114,
  IPMI_LANG_TELUGU = 115,
  IPMI_LANG_TAJIK = 116,
  IPMI_LANG_THAI = 117,
  IPMI_LANG_TIGRINYA = 118,
  IPMI_LANG_TURKMEN = 119,
  IPMI_LANG_TAGALOG = 120,
  IPMI_LANG_SETSWANA = 121,
  IPMI_LANG_TONGA = 122,
  IPMI_LANG_TURKISH = 123,
  IPMI_LANG_TSONGA = 124,
  IPMI_LANG_TATAR = 125,
  IPMI_LANG_TWI = 126,
  IPMI_LANG_UKRAINIAN = 127,
  IPMI_LANG_URDU = 128,
  IPMI_LANG_UZBEK = 129,
  IPMI_LANG_VIETNAMESE = 130,
  IPMI_LANG_VOLAPUK = 131,
  IPMI_LANG_WOLOF = 132,
  IPMI_LANG_XHOSA = 133,
  IPMI_LANG_YORUBA = 134,
  IPMI_LANG_CHINESE = 135,
  IPMI_LANG_ZULU = 136,
  IPMI_LANG_UNKNOWN = 137,
  IPMI_LANG_ENGLISH2 = 255
};

// Type bits of a type/length byte.
enum Ipmi_Field_Type { IPMI_TYPE_BINARY = 0, IPMI_TYPE_BCD = 1, IPMI_TYPE_6BIT_ASCII = 2, IPMI_TYPE_LANG_SPECIFIC = 3 };

// Values 1 to 23 follow the SMBIOS chassis type numbering, so they cannot be reordered or
// renumbered.
enum Ipmi_Chassis_Type {
  IPMI_CHASSIS_ERROR = 0,
  IPMI_CHASSIS_OTHER = 1,
  IPMI_CHASSIS_UNKNOWN = 2,
  IPMI_CHASSIS_DESKTOP = 3,
  IPMI_CHASSIS_LOW_PROFILE_DESKTOP = 4,
  IPMI_CHASSIS_PIZZA_BOX = 5,
  IPMI_CHASSIS_MINI_TOWER = 6,
  IPMI_CHASSIS_TOWER = 7,
  IPMI_CHASSIS_PORTABLE = 8,
  IPMI_CHASSIS_LAPTOP = 9,
  IPMI_CHASSIS_NOTEBOOK = 10,
  IPMI_CHASSIS_HAND_HELD = 11,
  IPMI_CHASSIS_DOCKING_STATION = 12,
  IPMI_CHASSIS_ALL_IN_ONE = 13,
  IPMI_CHASSIS_SUB_NOTEBOOK = 14,
  IPMI_CHASSIS_SPACE_SAVING = 15,
  IPMI_CHASSIS_LUNCH_BOX = 16,
  IPMI_CHASSIS_MAIN_SERVER_CHASSIS = 17,
  IPMI_CHASSIS_EXPANSION_CHASSIS = 18,
  IPMI_CHASSIS_SUB_CHASSIS = 19,
  IPMI_CHASSIS_BUS_EXPANSION_CHASSIS = 20,
  IPMI_CHASSIS_PERIPHERAL_CHASSIS = 21,
  IPMI_CHASSIS_RAID_CHASSIS = 22,
  IPMI_CHASSIS_RACK_MOUNT_CHASSIS = 23,
  // One past the last named type, so it serves as a bound and not as a chassis type.
  IPMI_CHASSIS_MAX = 24
};

// Multi-record types; every type from IPMI_MULTI_OEM up is an OEM record.
enum Ipmi_Multi_Id {
  IPMI_MULTI_POWER_SUPPLY_INFO = 0,
  IPMI_MULTI_DC_OUTPUT = 1,
  IPMI_MULTI_DC_LOAD = 2,
  IPMI_MULTI_MANAGEMENT_ACCESS = 3,
  IPMI_MULTI_BASE_COMPATIBILITY = 4,
  IPMI_MULTI_EXTENDED_COMPATIBILITY = 5,
  // Start of a range, not a single type: an OEM record may carry 193 or 200, which have no
  // enumerator, so test for >= IPMI_MULTI_OEM and not for equality.
  IPMI_MULTI_OEM = 192,
  IPMI_MULTI_OEM_END = 255
};

// The four values fill a two-bit code, which is how the power supply record stores each of its two
// combined-wattage voltages.
enum Ipmi_Voltage_Type { IPMI_VOLTAGE_12V = 0, IPMI_VOLTAGE_NEG_12V = 1, IPMI_VOLTAGE_5V = 2, IPMI_VOLTAGE_3_3V = 3 };

// Selects the live member of the union in Ipmi_Multi_Management. Numbering starts at 1, so a
// zeroed record matches none of these.
enum Ipmi_Management_Access_Type {
  MANAGEMENT_ACCESS_SYSTEM_MANAGEMENT_URL = 1,
  MANAGEMENT_ACCESS_SYSTEM_NAME = 2,
  MANAGEMENT_ACCESS_SYSTEM_PING_ADDRESS = 3,
  MANAGEMENT_ACCESS_COMPONENT_MANAGEMENT_URL = 4,
  MANAGEMENT_ACCESS_COMPONENT_NAME = 5,
  MANAGEMENT_ACCESS_COMPONENT_PING_ADDRESS = 6,
  MANAGEMENT_ACCESS_ID = 7
};

// Both 0 and 1 are named as OK results, so a plain nonzero test would also count
// IPMI_RET_OK_WITH_SKIPPED as a failure.
enum Ipmi_Return {
  IPMI_RET_OK = 0,
  IPMI_RET_OK_WITH_SKIPPED = 1,
  IPMI_RET_ERROR_VERSION_MISMATCH = 2,
  IPMI_RET_ERROR = 3
};

// The manufacturer id of the FMC OEM multi-records.
#define FMC_MANUFACTURER_ID 4770

enum Fmc_Module_Size { FMC_MODULE_SINGLE_WIDTH = 0, FMC_MODULE_DOUBLE_WIDTH = 1 };

// The value 0 is a real connector size, so a zero-filled record reads as LPC and not as "not
// fitted".
enum Fmc_Connector_Size { FMC_CONNECTOR_LPC = 0, FMC_CONNECTOR_HPC = 1, FMC_CONNECTOR_NOT_FITTED = 2 };

// The FMC supply outputs, connector P1 first, then P2.
enum Fmc_Dc_Load_Output {
  FMC_DC_LOAD_VADJ_P1 = 0,
  FMC_DC_LOAD_3P3V_P1 = 1,
  FMC_DC_LOAD_12P0V_P1 = 2,
  FMC_DC_LOAD_VIO_B_M2C_P1 = 3,
  FMC_DC_LOAD_VREF_A_M2C_P1 = 4,
  FMC_DC_LOAD_VREF_B_M2C_P1 = 5,
  // The P2 supplies repeat the P1 order six higher: 3P3V is 1 on P1 and 7 on P2.
  FMC_DC_LOAD_VADJ_P2 = 6,
  FMC_DC_LOAD_3P3V_P2 = 7,
  FMC_DC_LOAD_12P0V_P2 = 8,
  FMC_DC_LOAD_VIO_B_M2C_P2 = 9,
  FMC_DC_LOAD_VREF_A_M2C_P2 = 10,
  FMC_DC_LOAD_VREF_B_M2C_P2 = 11
};

// Three of the four codes are named as OK results, so compare with FMC_RET_ERROR and don't treat
// nonzero as failure. The two subtype codes correspond to the two result pointers in
// Fmc_Parse_Request.
enum Fmc_Return { FMC_RET_SUBTYPE0_OK = 0, FMC_RET_SUBTYPE1_OK = 1, FMC_RET_CONV_OK = 2, FMC_RET_ERROR = 3 };

// Area offsets are byte offsets in the image (the header's value times 8); 0 when absent.
struct Ipmi_Common_Header {
  KrWord format_version;
  // Zero can stand for "absent" because the 8-byte common header itself occupies offset 0, so no
  // area can start there. A stored value of 10 becomes 80 here.
  KrWord internal_use_starting_offset;
  KrWord chassis_info_starting_offset;
  KrWord board_info_starting_offset;
  KrWord product_info_starting_offset;
  KrWord multirecord_starting_offset;
  KrWord checksum;
};

// There is no length beside data, so its extent has to come from elsewhere, such as the offset of
// the area that follows. Ipmi_Parse_Request has no array for these bytes either.
struct Ipmi_Internal_Use {
  KrWord format_version;
  Ipmi_Byte* data;
};

// One type/length field, its bytes kept undecoded.
struct Ipmi_Field {
  Ipmi_Field_Type type;
  // Bytes, not characters: 6-bit ASCII packs 4 characters into 3 bytes and BCD holds two per byte.
  // A type/length byte of 0xC8, binary 11 001000, gives type 3 and size 8.
  KrWord size;
  Ipmi_Lang_Code lang_code;
  // The length part of a type/length byte has six bits, so a field has at most 63 bytes and fits.
  Ipmi_Byte data[64];
};

// Counts minutes from midnight on 1 January 1996: 1440 is 2 January 1996, and 527040 (366 days, a
// leap year) is 1 January 1997.
struct Ipmi_Time {
  KrWord min_since_1996;
};

// Loop over num_filled, not num_found, which can be larger when the shared array runs out. With
// fields_allocated holding 4 entries, an area that takes 3 leaves 1 for the others.
struct Ipmi_Custom_Fields {
  KrWord num_found;
  KrWord num_filled;
  Ipmi_Field* fields;
};

struct Ipmi_Chassis_Info {
  KrWord format_version;
  KrWord length;
  Ipmi_Chassis_Type type;
  Ipmi_Field part_number;
  Ipmi_Field serial_number;
  Ipmi_Custom_Fields custom;
  // A single byte here, unlike the KrWord checksum of the board and product areas. It sits at
  // offset 184, and 7 bytes of padding bring the LP64 size to 192.
  Ipmi_Byte checksum;
};

struct Ipmi_Board_Info {
  KrWord format_version;
  KrWord length;
  Ipmi_Lang_Code lang_code;
  Ipmi_Time mfg_date;
  Ipmi_Field manufacturer_name;
  Ipmi_Field product_name;
  Ipmi_Field serial_number;
  Ipmi_Field part_number;
  Ipmi_Field fru_file_id;
  Ipmi_Custom_Fields custom;
  KrWord checksum;
};

struct Ipmi_Product_Info {
  KrWord format_version;
  KrWord length;
  Ipmi_Lang_Code lang_code;
  Ipmi_Field manufacturer_name;
  Ipmi_Field product_name;
  Ipmi_Field part_model_number;
  Ipmi_Field version;
  Ipmi_Field serial_number;
  Ipmi_Field asset_tag;
  Ipmi_Field fru_file_id;
  Ipmi_Custom_Fields custom;
  KrWord checksum;
};

// rev is the header's second byte as stored: bit 7 marks the last record.
struct Ipmi_Multi_Header {
  Ipmi_Multi_Id id;
  // Mask before comparing versions: 0x82 means format version 2 in the low four bits with the
  // last-record bit set.
  KrWord rev;
  KrWord length;
  // This covers the record's data, while header_checksum covers the header bytes.
  KrWord record_checksum;
  KrWord header_checksum;
};

struct Ipmi_Multi_Power_Supply_Information {
  Ipmi_Multi_Header header;
  KrWord watts;
  KrWord peak_va;
  KrWord inrush_current;
  KrWord inrush_interval;
  KrWord lo_end_input_voltage_range1;
  KrWord hi_end_input_voltage_range1;
  KrWord lo_end_input_voltage_range2;
  KrWord hi_end_input_voltage_range2;
  KrWord lo_end_input_frequency_range;
  KrWord hi_end_input_frequency_range;
  KrWord ac_dropout_tolerance;
  KrBool polarity;
  KrBool hot_swap_support;
  KrBool autoswitch;
  KrBool power_factor_correction;
  KrBool predictive_fail_support;
  // The standard packs this and the next member into one 16-bit value, hold time in the top four
  // bits and watts in the low twelve: 0x2190 is 2 seconds and 400 watts.
  KrWord peak_wattage_hold_time;
  KrWord peak_capacity_watts;
  // The two outputs that share combined_wattage.
  Ipmi_Voltage_Type voltage1;
  Ipmi_Voltage_Type voltage2;
  KrWord combined_wattage;
  KrWord lower_threshold;
};

struct Ipmi_Multi_Dc_Output {
  Ipmi_Multi_Header header;
  KrBool standby;
  KrWord output_number;
  KrWord nominal_voltage;
  KrWord max_neg_voltage;
  KrWord max_pos_voltage;
  KrWord ripple_and_noise;
  KrWord min_current_draw;
  KrWord max_current_draw;
};

// Same as Ipmi_Multi_Dc_Output but without standby, so each member after the header lies 4 bytes
// earlier and the two cannot be cast to each other.
struct Ipmi_Multi_Dc_Load {
  Ipmi_Multi_Header header;
  KrWord output_number;
  KrWord nominal_voltage;
  KrWord max_neg_voltage;
  KrWord max_pos_voltage;
  KrWord ripple_and_noise;
  KrWord min_current_draw;
  KrWord max_current_draw;
};

// data holds a NUL-terminated text for access types 1 to 6 and the 16-byte
// system identifier for type 7.
struct Ipmi_Multi_Management {
  Ipmi_Multi_Header header;
  Ipmi_Management_Access_Type access_type;
  union {
    // Large enough for any record: the length byte allows 255 bytes, one is the access type, and
    // 254 characters plus the NUL need 255.
    Ipmi_Byte text[260];
    Ipmi_Byte guid[16];
  } data;
};

// For FMC data, check manufacturer_id against FMC_MANUFACTURER_ID before passing the record on in
// Fmc_Parse_Request. The stored record length includes the three id bytes, so a length of 12
// leaves 9 bytes in data.
struct Ipmi_Multi_Oem {
  Ipmi_Multi_Header header;
  KrWord manufacturer_id;
  Ipmi_Byte data[253];
};

// Keeps a payload as raw bytes. The compatibility records, types 4 and 5, have no struct of their
// own here.
struct Ipmi_Multi_Generic {
  Ipmi_Multi_Header header;
  Ipmi_Byte data[256];
};

// Per record kind: how many were found, how many were stored, and where.
struct Ipmi_Multi {
  KrWord num_power_supply_information_found;
  KrWord num_power_supply_information_filled;
  Ipmi_Multi_Power_Supply_Information* power_supply_info;
  KrWord num_dc_output_found;
  KrWord num_dc_output_filled;
  Ipmi_Multi_Dc_Output* dc_output;
  KrWord num_dc_load_found;
  KrWord num_dc_load_filled;
  Ipmi_Multi_Dc_Load* dc_load;
  KrWord num_management_found;
  KrWord num_management_filled;
  Ipmi_Multi_Management* management;
  KrWord num_oem_found;
  KrWord num_oem_filled;
  Ipmi_Multi_Oem* oem;
  KrWord num_generic_found;
  KrWord num_generic_filled;
  Ipmi_Multi_Generic* generic;
};

// Areas are embedded whether or not the image has them, so check the matching offset in common for
// 0 before using one. Fmc_Eeprom starts with this struct, so a size change here shifts its members
// too.
struct Ipmi_Eeprom {
  Ipmi_Common_Header common;
  Ipmi_Internal_Use internal_use;
  Ipmi_Chassis_Info chassis_info;
  Ipmi_Board_Info board_info;
  Ipmi_Product_Info product_info;
  Ipmi_Multi multi;
};

// The image to parse, the caller's arrays with their capacities, and the
// result record. The custom fields of all areas share fields_allocated.
struct Ipmi_Parse_Request {
  KrStream stream;
  KrWord stream_size;
  // Each num_..._allocated is the capacity, in elements, of the array pointer that follows it, not
  // a byte count.
  KrWord num_fields_allocated;
  Ipmi_Field* fields_allocated;
  KrWord num_power_supply_info_allocated;
  Ipmi_Multi_Power_Supply_Information* power_supply_info_allocated;
  KrWord num_dc_output_allocated;
  Ipmi_Multi_Dc_Output* dc_output_allocated;
  KrWord num_dc_load_allocated;
  Ipmi_Multi_Dc_Load* dc_load_allocated;
  KrWord num_management_allocated;
  Ipmi_Multi_Management* management_allocated;
  KrWord num_oem_allocated;
  Ipmi_Multi_Oem* oem_allocated;
  KrWord num_generic_allocated;
  Ipmi_Multi_Generic* generic_allocated;
  Ipmi_Eeprom* ipmi_eeprom;
};

// The enumerators would all fit in smaller types, and options such as GCC's -fshort-enums would
// shrink them and shift the members behind them.
static_assert(sizeof(Ipmi_Lang_Code) == 4 && sizeof(Ipmi_Field_Type) == 4 && sizeof(Ipmi_Chassis_Type) == 4 &&
                  sizeof(Ipmi_Multi_Id) == 4 && sizeof(Ipmi_Voltage_Type) == 4 &&
                  sizeof(Ipmi_Management_Access_Type) == 4 && sizeof(Ipmi_Return) == 4 &&
                  sizeof(Fmc_Module_Size) == 4 && sizeof(Fmc_Connector_Size) == 4 && sizeof(Fmc_Dc_Load_Output) == 4 &&
                  sizeof(Fmc_Return) == 4,
              "enumerations must be 32 bits wide");

#if defined(__LP64__)
// These sizes hold only with 8-byte pointers, hence the LP64 condition.
static_assert(sizeof(Ipmi_Common_Header) == 28);
static_assert(sizeof(Ipmi_Internal_Use) == 16);
static_assert(sizeof(Ipmi_Field) == 76);
static_assert(sizeof(Ipmi_Time) == 4);
static_assert(sizeof(Ipmi_Custom_Fields) == 16);
static_assert(sizeof(Ipmi_Chassis_Info) == 192);
// 12 bytes of words and two 76-byte fields end at 164, and the pointer in custom moves it up to
// 168.
static_assert(offsetof(Ipmi_Chassis_Info, custom) == 168);
static_assert(offsetof(Ipmi_Chassis_Info, checksum) == 184);
static_assert(sizeof(Ipmi_Board_Info) == 424);
static_assert(sizeof(Ipmi_Product_Info) == 568);
static_assert(sizeof(Ipmi_Multi_Header) == 20);
static_assert(sizeof(Ipmi_Multi_Power_Supply_Information) == 108);
static_assert(sizeof(Ipmi_Multi_Dc_Output) == 52);
static_assert(sizeof(Ipmi_Multi_Dc_Load) == 48);
static_assert(sizeof(Ipmi_Multi_Management) == 284);
static_assert(sizeof(Ipmi_Multi_Oem) == 280);
static_assert(sizeof(Ipmi_Multi_Generic) == 276);
static_assert(sizeof(Ipmi_Multi) == 96);
static_assert(sizeof(Ipmi_Eeprom) == 1328);
static_assert(sizeof(Ipmi_Parse_Request) == 128);
// One pointer, two words and a pointer take 24 bytes, then six padded count and pointer pairs of
// 16 bytes each reach 120.
static_assert(offsetof(Ipmi_Parse_Request, ipmi_eeprom) == 120);
#endif

#endif
