/*
 * Decodes a binary FRU image through a Cursor that moves forward over the bytes still unread.
 * ipmi_parse_fru reads the common header, then visits the chassis, board, product and multi-record
 * sections in that order, each with a fresh cursor at its offset. The three areas read a few fixed
 * bytes and then share parse_area_fields for their type/length fields and the custom fields that
 * follow. Multi-records are cut into header and body, and store_record hands the body to the
 * parser of its type. Counters of found and filled items let the caller see whether its arrays
 * were too small.
 */
#include "krdll/description/board/Ipmi_Fru_Parser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr Ipmi_Byte end_marker = 0xC1;
constexpr std::size_t power_supply_size = 24;
constexpr std::size_t dc_record_size = 13;
constexpr std::size_t guid_size = 16;

// The unread part of the image (or of one record).
struct Cursor {
  const Ipmi_Byte* bytes;
  std::size_t remaining;

  // Neither this nor word16 or skip checks bounds; the caller must have compared remaining first.
  // A skip beyond remaining would wrap the unsigned count to a huge value and defeat later checks.
  Ipmi_Byte at(std::size_t i) const { return bytes[i]; }
  // Low byte first: the bytes 0x34 0x12 give 0x1234.
  unsigned word16(std::size_t i) const { return bytes[i] | bytes[i + 1] << 8; }
  void skip(std::size_t count) {
    bytes += count;
    remaining -= count;
  }
};

// Some of the header's enumerations cover fewer values than the byte that
// carries them; the raw value is stored without being read back as one.
template <typename E> void store_code(E& field, unsigned value) {
  // The copy below writes exactly four bytes, so an enumeration of another size must not compile.
  static_assert(sizeof(E) == sizeof(std::uint32_t));
  const std::uint32_t raw = value;
  std::memcpy(&field, &raw, sizeof raw);
}

// One type/length field into field (or skipped when field is null). The end
// marker is left for the custom list and sets *end.
Ipmi_Return ipmi_parse_field(Cursor& cursor, Ipmi_Field* field, unsigned lang_code, bool* end) {
  // Running out of bytes is not an error: the field keeps the zeros it had, and further calls end
  // here as well.
  if (cursor.remaining == 0)
    return IPMI_RET_OK;
  const Ipmi_Byte type_length = cursor.at(0);
  // Tested before the byte is split, since 0xC1 would otherwise read as a field of type 3 with one
  // data byte. The marker is not consumed, so each remaining fixed field of the area meets it
  // again and stays empty.
  if (type_length == end_marker) {
    if (end)
      *end = true;
    return IPMI_RET_OK;
  }
  cursor.skip(1);
  // The low six bits are the size, 0 to 63, and the top two the type. For example 0xC8 is type 3
  // with 8 data bytes.
  const std::size_t size = type_length & 0x3F;
  // Checked before anything is written, so a field that runs past the image leaves its target
  // untouched.
  if (cursor.remaining < size)
    return IPMI_RET_ERROR;
  if (field) {
    std::memset(field, 0, sizeof *field);
    store_code(field->type, type_length >> 6);
    field->size = static_cast<KrWord>(size);
    store_code(field->lang_code, lang_code);
    std::memcpy(field->data, cursor.bytes, size);
  }
  // Also done when field is null, so the cursor reaches the next field whether or not this one was
  // stored.
  cursor.skip(size);
  return IPMI_RET_OK;
}

// Reads fields up to the end marker, which it consumes, or to the end of the bytes. Each is
// counted in num_found, but only those that get a slot from the pool count in num_filled. With 2
// slots left and 3 fields present, found is 3 and filled is 2.
Ipmi_Return ipmi_parse_custom_fields(Cursor& cursor, Ipmi_Custom_Fields& custom, Ipmi_Parse_Request& request,
                                     unsigned lang_code) {
  while (cursor.remaining > 0) {
    if (cursor.at(0) == end_marker) {
      cursor.skip(1);
      break;
    }
    ++custom.num_found;
    Ipmi_Field* field = nullptr;
    if (request.num_fields_allocated > 0 && request.fields_allocated) {
      // Taking a slot changes the request itself, so the next area goes on where this one stopped.
      // A request that is to be used again needs its pool pointer and count set anew.
      field = request.fields_allocated++;
      --request.num_fields_allocated;
      // Only the first slot is recorded; the others of this area follow it directly in the pool,
      // num_filled in all.
      if (!custom.fields)
        custom.fields = field;
      ++custom.num_filled;
    }
    if (ipmi_parse_field(cursor, field, lang_code, nullptr) != IPMI_RET_OK)
      return IPMI_RET_ERROR;
  }
  return IPMI_RET_OK;
}

// The fixed fields of an area in order, each with its language code; they
// stop being filled at the end marker.
struct Area_Field {
  Ipmi_Field* field;
  unsigned lang_code;
};

template <std::size_t N>
Ipmi_Return parse_area_fields(Cursor& cursor, const Area_Field (&fields)[N], Ipmi_Custom_Fields& custom,
                              Ipmi_Parse_Request& request, unsigned custom_lang_code) {
  bool end = false;
  for (const Area_Field& f : fields)
    if (ipmi_parse_field(cursor, f.field, f.lang_code, &end) != IPMI_RET_OK)
      return IPMI_RET_ERROR;
  return ipmi_parse_custom_fields(cursor, custom, request, custom_lang_code);
}

Ipmi_Return ipmi_parse_chassis_area(Cursor& cursor, Ipmi_Chassis_Info& info, Ipmi_Parse_Request& request) {
  // Covers the three bytes read by position below; the variable fields after them check their own
  // sizes.
  if (cursor.remaining < 7)
    return IPMI_RET_ERROR;
  info.format_version = cursor.at(0);
  // The length byte counts units of 8 bytes, so 4 means 32 bytes.
  info.length = cursor.at(1) * 8u;
  store_code(info.type, cursor.at(2));
  cursor.skip(3);
  const Area_Field fields[] = {{&info.part_number, 0}, {&info.serial_number, 0}};
  return parse_area_fields(cursor, fields, info.custom, request, 0);
}

Ipmi_Return ipmi_parse_board_area(Cursor& cursor, Ipmi_Board_Info& info, Ipmi_Parse_Request& request) {
  if (cursor.remaining < 13)
    return IPMI_RET_ERROR;
  info.format_version = cursor.at(0);
  info.length = cursor.at(1) * 8u;
  const unsigned lang = cursor.at(2);
  store_code(info.lang_code, lang);
  // Three bytes, lowest first: 0x10 0x27 0x00 is 0x2710, that is 10000 minutes.
  info.mfg_date.min_since_1996 = cursor.at(3) | cursor.at(4) << 8 | cursor.at(5) << 16;
  cursor.skip(6);
  // The order must be that of the image, because the fields carry no names and are told apart by
  // position alone. The serial number and file id get language code 0 whatever the area's own code
  // is.
  const Area_Field fields[] = {{&info.manufacturer_name, lang},
                               {&info.product_name, lang},
                               {&info.serial_number, 0},
                               {&info.part_number, lang},
                               {&info.fru_file_id, 0}};
  return parse_area_fields(cursor, fields, info.custom, request, lang);
}

Ipmi_Return ipmi_parse_product_area(Cursor& cursor, Ipmi_Product_Info& info, Ipmi_Parse_Request& request) {
  if (cursor.remaining < 12)
    return IPMI_RET_ERROR;
  info.format_version = cursor.at(0);
  info.length = cursor.at(1) * 8u;
  const unsigned lang = cursor.at(2);
  store_code(info.lang_code, lang);
  cursor.skip(3);
  // Seven fields in image order; swapping two entries would silently swap their contents.
  const Area_Field fields[] = {{&info.manufacturer_name, lang}, {&info.product_name, lang},
                               {&info.part_model_number, lang}, {&info.version, lang},
                               {&info.serial_number, 0},        {&info.asset_tag, lang},
                               {&info.fru_file_id, 0}};
  return parse_area_fields(cursor, fields, info.custom, request, lang);
}

// The record bodies: body holds exactly the record's length bytes.

Ipmi_Return ipmi_parse_power_supply(const Cursor& body, Ipmi_Multi_Power_Supply_Information& r) {
  // The highest byte read below is 23, so 24 bytes are enough for all the fixed positions.
  if (body.remaining < power_supply_size)
    return IPMI_RET_ERROR;
  r.watts = body.word16(0);
  r.peak_va = body.word16(2);
  r.inrush_current = body.at(4);
  r.inrush_interval = body.at(5);
  r.lo_end_input_voltage_range1 = body.word16(6);
  r.hi_end_input_voltage_range1 = body.word16(8);
  r.lo_end_input_voltage_range2 = body.word16(10);
  r.hi_end_input_voltage_range2 = body.word16(12);
  r.lo_end_input_frequency_range = body.at(14);
  r.hi_end_input_frequency_range = body.at(15);
  r.ac_dropout_tolerance = body.at(16);
  const Ipmi_Byte flags = body.at(17);
  r.polarity = (flags >> 4) & 1;
  r.hot_swap_support = (flags >> 3) & 1;
  r.autoswitch = (flags >> 2) & 1;
  r.power_factor_correction = (flags >> 1) & 1;
  r.predictive_fail_support = flags & 1;
  // Bytes 18 and 19 form one word: the top four bits are the hold time, the lower twelve the peak
  // capacity. With 0x20 and 0x53 the hold time is 5 and the capacity 3 * 256 + 32 = 800 watts.
  r.peak_wattage_hold_time = body.at(19) >> 4;
  r.peak_capacity_watts = (body.at(19) & 0x0F) * 256u + body.at(18);
  store_code(r.voltage1, body.at(20) >> 4);
  store_code(r.voltage2, body.at(20) & 0x0Fu);
  r.combined_wattage = body.word16(21);
  r.lower_threshold = body.at(23);
  return IPMI_RET_OK;
}

// Common to DC output and DC load, whose structures share these member names. It reads one byte
// and six words, 13 bytes in all, and leaves the size check to its callers.
template <typename Dc_Record> void parse_dc_values(const Cursor& body, Dc_Record& r) {
  r.output_number = body.at(0) & 0x0F;
  r.nominal_voltage = body.word16(1);
  r.max_neg_voltage = body.word16(3);
  r.max_pos_voltage = body.word16(5);
  r.ripple_and_noise = body.word16(7);
  r.min_current_draw = body.word16(9);
  r.max_current_draw = body.word16(11);
}

Ipmi_Return ipmi_parse_dc_output(const Cursor& body, Ipmi_Multi_Dc_Output& r) {
  if (body.remaining < dc_record_size)
    return IPMI_RET_ERROR;
  // Bit 7 of the byte whose low four bits are the output number: 0x81 is output 1 with standby
  // set. Load records have no such flag.
  r.standby = body.at(0) >> 7;
  parse_dc_values(body, r);
  return IPMI_RET_OK;
}

Ipmi_Return ipmi_parse_dc_load(const Cursor& body, Ipmi_Multi_Dc_Load& r) {
  if (body.remaining < dc_record_size)
    return IPMI_RET_ERROR;
  parse_dc_values(body, r);
  return IPMI_RET_OK;
}

Ipmi_Return ipmi_parse_management(const Cursor& body, Ipmi_Multi_Management& r) {
  if (body.remaining == 0)
    return IPMI_RET_ERROR;
  const unsigned access_type = body.at(0);
  store_code(r.access_type, access_type);
  // Types 1 to 6 carry text, type 7 a GUID, and other types are refused.
  if (access_type >= 1 && access_type <= 6) {
    std::memcpy(r.data.text, body.bytes + 1, body.remaining - 1);
    // The image holds no terminator, so one is added. A record length is at most 255, which makes
    // up to 254 characters and the zero, so text needs room for 255 bytes.
    r.data.text[body.remaining - 1] = 0;
    return IPMI_RET_OK;
  }
  if (access_type == 7 && body.remaining >= 1 + guid_size) {
    std::memcpy(r.data.guid, body.bytes + 1, guid_size);
    return IPMI_RET_OK;
  }
  return IPMI_RET_ERROR;
}

Ipmi_Return ipmi_parse_oem(const Cursor& body, Ipmi_Multi_Oem& r) {
  if (body.remaining < 3)
    return IPMI_RET_ERROR;
  r.manufacturer_id = body.at(0) | body.at(1) << 8 | body.at(2) << 16;
  // The size of the data is not stored on its own; a reader gets it as the header's length minus
  // 3.
  std::memcpy(r.data, body.bytes + 3, body.remaining - 3);
  return IPMI_RET_OK;
}

Ipmi_Return ipmi_parse_generic(const Cursor& body, Ipmi_Multi_Generic& r) {
  std::memcpy(r.data, body.bytes, body.remaining);
  return IPMI_RET_OK;
}

// Counts the record and, while the caller's array has room, stores it.
template <typename Record, typename Parse>
Ipmi_Return store_record(const Cursor& body, const Cursor& header, KrWord& found, KrWord& filled, Record* array,
                         KrWord capacity, Parse parse) {
  // Counted before the room is checked, so found keeps rising when the array is missing or full.
  // In that case the body is not parsed, and so a bad management or OEM body goes unnoticed.
  ++found;
  if (!array || filled >= capacity)
    return IPMI_RET_OK;
  Record& record = array[filled];
  store_code(record.header.id, header.at(0));
  record.header.rev = header.at(1);
  record.header.length = header.at(2);
  record.header.record_checksum = header.at(3);
  record.header.header_checksum = header.at(4);
  if (parse(body, record) != IPMI_RET_OK)
    return IPMI_RET_ERROR;
  // Raised only after a successful parse. A record that fails may be partly written, but it lies
  // beyond the filled count.
  ++filled;
  return IPMI_RET_OK;
}

// The fixed-layout records must hold their whole layout, whether they are
// stored or skipped.
bool long_enough(unsigned type, std::size_t length) {
  if (type == IPMI_MULTI_POWER_SUPPLY_INFO)
    return length >= power_supply_size;
  if (type == IPMI_MULTI_DC_OUTPUT || type == IPMI_MULTI_DC_LOAD)
    return length >= dc_record_size;
  return true;
}

Ipmi_Return ipmi_parse_multirecords(Cursor& cursor, Ipmi_Multi& multi, const Ipmi_Parse_Request& request) {
  // The result points straight into the caller's arrays, which must therefore outlive it.
  multi.power_supply_info = request.power_supply_info_allocated;
  multi.dc_output = request.dc_output_allocated;
  multi.dc_load = request.dc_load_allocated;
  multi.management = request.management_allocated;
  multi.oem = request.oem_allocated;
  multi.generic = request.generic_allocated;
  while (cursor.remaining > 4) {
    // A copy of the position, so the header can still be read after the cursor has moved on, as
    // the last-record test does.
    const Cursor header{cursor.bytes, 5};
    const unsigned type = header.at(0);
    const std::size_t length = header.at(2);
    // The subtraction cannot wrap, because the loop ensures at least 5 bytes. With 17 bytes left
    // and a length of 13 only 12 remain for the body, which is an error.
    if (cursor.remaining - 5 < length || !long_enough(type, length))
      return IPMI_RET_ERROR;
    cursor.skip(5);
    const Cursor body{cursor.bytes, length};
    Ipmi_Return result;
    if (type == IPMI_MULTI_POWER_SUPPLY_INFO)
      result = store_record(body, header, multi.num_power_supply_information_found,
                            multi.num_power_supply_information_filled, multi.power_supply_info,
                            request.num_power_supply_info_allocated, ipmi_parse_power_supply);
    else if (type == IPMI_MULTI_DC_OUTPUT)
      result = store_record(body, header, multi.num_dc_output_found, multi.num_dc_output_filled, multi.dc_output,
                            request.num_dc_output_allocated, ipmi_parse_dc_output);
    else if (type == IPMI_MULTI_DC_LOAD)
      result = store_record(body, header, multi.num_dc_load_found, multi.num_dc_load_filled, multi.dc_load,
                            request.num_dc_load_allocated, ipmi_parse_dc_load);
    else if (type == IPMI_MULTI_MANAGEMENT_ACCESS)
      result = store_record(body, header, multi.num_management_found, multi.num_management_filled, multi.management,
                            request.num_management_allocated, ipmi_parse_management);
    else if (type >= IPMI_MULTI_OEM)
      result = store_record(body, header, multi.num_oem_found, multi.num_oem_filled, multi.oem,
                            request.num_oem_allocated, ipmi_parse_oem);
    else
      result = store_record(body, header, multi.num_generic_found, multi.num_generic_filled, multi.generic,
                            request.num_generic_allocated, ipmi_parse_generic);
    if (result != IPMI_RET_OK)
      return result;
    cursor.skip(length);
    // The top bit of the second header byte marks the last record. It is tested after the record
    // is stored, so that the last one is kept too.
    if (header.at(1) & 0x80)
      return IPMI_RET_OK;
  }
  // Reached when fewer than 5 bytes are left and no record was marked as last, so an unterminated
  // list is an error even if its records were good.
  return IPMI_RET_ERROR;
}

} // namespace

Ipmi_Return ipmi_parse_fru(Ipmi_Parse_Request* request) {
  // The common header takes 8 bytes, so the smallest accepted image has exactly that size.
  if (!request || !request->ipmi_eeprom || !request->stream || request->stream_size <= 7)
    return IPMI_RET_ERROR;
  Ipmi_Eeprom& eeprom = *request->ipmi_eeprom;
  // The parsers only increment counters and set the custom field pointer when it is null, so they
  // rely on this clearing.
  std::memset(&eeprom, 0, sizeof eeprom);
  const Ipmi_Byte* stream = request->stream;
  eeprom.common.format_version = stream[0];
  // Offsets are in units of 8 bytes: 0x0A means byte 80. Zero means the section is absent, and it
  // is skipped below. The internal use offset is only recorded.
  eeprom.common.internal_use_starting_offset = stream[1] * 8u;
  eeprom.common.chassis_info_starting_offset = stream[2] * 8u;
  eeprom.common.board_info_starting_offset = stream[3] * 8u;
  eeprom.common.product_info_starting_offset = stream[4] * 8u;
  eeprom.common.multirecord_starting_offset = stream[5] * 8u;

  // Sets the cursor to run from the offset to the end of the image. An offset at or past the end
  // is refused, which also keeps the subtraction from wrapping.
  const auto area = [&](KrWord offset, Cursor& cursor) {
    if (offset >= request->stream_size)
      return false;
    cursor = Cursor{stream + offset, request->stream_size - offset};
    return true;
  };
  Cursor cursor{};
  if (const KrWord offset = eeprom.common.chassis_info_starting_offset) {
    if (!area(offset, cursor) || ipmi_parse_chassis_area(cursor, eeprom.chassis_info, *request) != IPMI_RET_OK)
      return IPMI_RET_ERROR;
  }
  if (const KrWord offset = eeprom.common.board_info_starting_offset) {
    if (!area(offset, cursor) || ipmi_parse_board_area(cursor, eeprom.board_info, *request) != IPMI_RET_OK)
      return IPMI_RET_ERROR;
  }
  if (const KrWord offset = eeprom.common.product_info_starting_offset) {
    if (!area(offset, cursor) || ipmi_parse_product_area(cursor, eeprom.product_info, *request) != IPMI_RET_OK)
      return IPMI_RET_ERROR;
  }
  if (const KrWord offset = eeprom.common.multirecord_starting_offset) {
    if (!area(offset, cursor))
      return IPMI_RET_ERROR;
    return ipmi_parse_multirecords(cursor, eeprom.multi, *request);
  }
  return IPMI_RET_OK;
}
