/*
 * Builds FRU images byte by byte, runs ipmi_parse_fru over them and compares the parsed values
 * with the bytes that went in. Image lays out the common header and its areas, record and concat
 * produce the content of the multi-record area, and Fru owns everything a parse request points to.
 * An image has to be complete before a Fru is made from it, because the constructor copies the
 * bytes. Results have to be read while that Fru is alive, since pointers such as custom.fields
 * lead into its arrays.
 */
#include "krdll/description/board/Ipmi_Fru_Parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Positions in the common header of the byte that holds each area's offset. Image::area uses them
// as subscripts, and the offset itself counts in units of 8 bytes.
constexpr int chassis = 2, board = 3, product = 4, multi = 5;

// An FRU image under construction: the common header, then areas at
// multiples of 8 bytes.
struct Image {
  // A header of eight zeros means that no area is present, so a test lists only the areas it
  // wants.
  Bytes bytes = Bytes(8, 0);

  // The order matters: pad first, then record the offset, then append. The first area starts at 8
  // and gets header byte 1. After a 16-byte area the image is 24 bytes long, so the next one gets
  // 3. The last area is not padded at its end, which lets a test cut an image off at an exact
  // byte.
  Image& area(int header_byte, const Bytes& content) {
    bytes.resize((bytes.size() + 7) / 8 * 8, 0);
    bytes[static_cast<std::size_t>(header_byte)] = static_cast<std::uint8_t>(bytes.size() / 8);
    bytes.insert(bytes.end(), content.begin(), content.end());
    return *this;
  }
};

// A multi-record: 5-byte header, then the body.
Bytes record(std::uint8_t type, const Bytes& body, bool last) {
  // Bit 7 of the second byte marks the last record of the list. The length is cut to one byte, so
  // a body may have at most 255 bytes. 0xAA and 0xBB are fixed fillers in the checksum places and
  // are not computed from the content; images built with them still parse.
  Bytes bytes = {type, static_cast<std::uint8_t>(last ? 0x82 : 0x02), static_cast<std::uint8_t>(body.size()), 0xAA,
                 0xBB};
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The caller's side: the result, the field pool and the record arrays. The
// image is copied into an allocation of exactly its size, so any read past
// it is caught by the address sanitizer.
struct Fru {
  Ipmi_Eeprom eeprom{};
  // One pool for the custom fields of the areas, handed out in the order in which the areas use
  // it.
  Ipmi_Field fields[4]{};
  Ipmi_Multi_Power_Supply_Information power[2]{};
  Ipmi_Multi_Dc_Output dc_output[2]{};
  Ipmi_Multi_Dc_Load dc_load[2]{};
  Ipmi_Multi_Management management[2]{};
  Ipmi_Multi_Oem oem[2]{};
  Ipmi_Multi_Generic generic[2]{};
  // Holds pointers to the sibling members above, so a Fru has to stay where it was built; in a
  // moved object they would still lead to the old one.
  Ipmi_Parse_Request request{};
  std::unique_ptr<std::uint8_t[]> image;

  // The counts tell the parser how much room it has. They may be lower than the array sizes, to
  // test a lack of room, but not higher than 4 and 2, or the parser would be told of elements that
  // do not exist.
  explicit Fru(const Bytes& bytes, KrWord field_count = 4, KrWord record_count = 2) {
    image = std::make_unique<std::uint8_t[]>(bytes.size());
    std::memcpy(image.get(), bytes.data(), bytes.size());
    // Filled by position, each capacity directly before its array, so the order here has to follow
    // the member order of Ipmi_Parse_Request.
    request = {image.get(),  static_cast<KrWord>(bytes.size()),
               field_count,  fields,
               record_count, power,
               record_count, dc_output,
               record_count, dc_load,
               record_count, management,
               record_count, oem,
               record_count, generic,
               &eeprom};
  }
  Ipmi_Return parse() { return ipmi_parse_fru(&request); }
};

// The length comes from the field's size, so the data needs no terminating zero.
std::string field_text(const Ipmi_Field& field) {
  return std::string(reinterpret_cast<const char*>(field.data), field.size);
}

TEST(Ipmi_Fru_Parser, RefusesMissingRecordsAndTooShortImages) {
  Fru fru(Bytes(8, 0));
  EXPECT_EQ(ipmi_parse_fru(nullptr), IPMI_RET_ERROR);
  // One byte less than the 8-byte common header.
  Fru short_image(Bytes(7, 0));
  EXPECT_EQ(short_image.parse(), IPMI_RET_ERROR);
  // The image of this Fru is acceptable by itself, as the next test shows, so the missing result
  // record alone causes the error.
  fru.request.ipmi_eeprom = nullptr;
  EXPECT_EQ(fru.parse(), IPMI_RET_ERROR);
}

TEST(Ipmi_Fru_Parser, EightZeroBytesGiveAnEmptyResult) {
  Fru fru(Bytes(8, 0));
  // Filled with a pattern first, so the comparison with zero holds only if the parser clears the
  // result itself.
  std::memset(&fru.eeprom, 0x5A, sizeof fru.eeprom);
  EXPECT_EQ(fru.parse(), IPMI_RET_OK);
  const Ipmi_Eeprom zero{};
  EXPECT_EQ(std::memcmp(&fru.eeprom, &zero, sizeof zero), 0);
}

TEST(Ipmi_Fru_Parser, AreaOffsetsMustLieInsideTheImage) {
  Bytes bytes(8, 0);
  bytes[0] = 1;
  // Offset 1 means byte 8, which is the size of the image. The bound is exclusive: an area has to
  // start before the end.
  bytes[chassis] = 1;
  Fru fru(bytes);
  EXPECT_EQ(fru.parse(), IPMI_RET_ERROR) << "offset 8 is not below the size 8";
  // The header is decoded before its offsets are checked, so the caller can still read it after
  // the error.
  EXPECT_EQ(fru.eeprom.common.format_version, 1u);
  EXPECT_EQ(fru.eeprom.common.chassis_info_starting_offset, 8u);
}

TEST(Ipmi_Fru_Parser, BoardAndProductAreas) {
  Image image;
  // Each field starts with a byte that has the type in its top two bits and the length in the low
  // six: 0xC3 is type 3 with three bytes. 0xC1 is the end marker, not a field of length 1. The
  // date bytes 0x10, 0x20, 0x30 are stored lowest first and give 0x302010. The area's length byte
  // 2 means 2 * 8 = 16 bytes.
  image.area(board, {1, 2, 25, 0x10, 0x20, 0x30, 0xC3, 'A', 'C', 'M', 0xC2, 'P', '1', 0xC1, 0, 0});
  // 0x01 is type 0, binary, with the single byte 0x7F. The end marker stands where the version
  // would begin, so the 'X', 'Y' field behind it must not show up in version, asset_tag or the
  // custom fields.
  image.area(product, {1, 2, 0, 0xC4, 'M', 'F', 'G', '!', 0xC3, 'F', 'M', 'C', 0x01, 0x7F, 0xC1, 0xC2, 'X', 'Y', 0xC1});
  Fru fru(image.bytes);
  ASSERT_EQ(fru.parse(), IPMI_RET_OK);

  const Ipmi_Board_Info& b = fru.eeprom.board_info;
  EXPECT_EQ(b.format_version, 1u);
  EXPECT_EQ(b.length, 16u);
  EXPECT_EQ(b.mfg_date.min_since_1996, 0x302010u);
  EXPECT_EQ(field_text(b.manufacturer_name), "ACM");
  EXPECT_EQ(b.manufacturer_name.type, IPMI_TYPE_LANG_SPECIFIC);
  EXPECT_EQ(b.manufacturer_name.lang_code, IPMI_LANG_ENGLISH1);
  EXPECT_EQ(field_text(b.product_name), "P1");
  EXPECT_EQ(b.serial_number.size, 0u) << "fixed fields after the end marker stay empty";
  EXPECT_EQ(b.custom.num_found, 0u);

  const Ipmi_Product_Info& p = fru.eeprom.product_info;
  EXPECT_EQ(field_text(p.product_name), "FMC");
  EXPECT_EQ(p.part_model_number.type, IPMI_TYPE_BINARY);
  EXPECT_EQ(field_text(p.part_model_number), "\x7F");
  EXPECT_EQ(p.version.size, 0u);
  EXPECT_EQ(p.asset_tag.size, 0u);
  EXPECT_EQ(p.custom.num_found, 0u);
}

TEST(Ipmi_Fru_Parser, EndMarkerFirstLeavesTheBoardAreaEmpty) {
  Image image;
  // Exactly 13 bytes, long enough for a board area. The field "next" behind the marker would
  // become the manufacturer name if the walk did not stop.
  image.area(board, {1, 2, 0, 0, 0, 0, 0xC1, 0xC4, 'n', 'e', 'x', 't', 0xC1});
  Fru fru(image.bytes);
  ASSERT_EQ(fru.parse(), IPMI_RET_OK);
  EXPECT_EQ(fru.eeprom.board_info.manufacturer_name.size, 0u);
  EXPECT_EQ(fru.eeprom.board_info.fru_file_id.size, 0u);
  EXPECT_EQ(fru.eeprom.board_info.custom.num_found, 0u);
  EXPECT_EQ(fru.eeprom.board_info.custom.fields, nullptr);
}

TEST(Ipmi_Fru_Parser, CustomFieldsShareOnePool) {
  Image image;
  // 0xC0 is a field of length 0. Five of them use up the board's fixed fields, so "c1" and "c2"
  // are custom. The product area below needs seven before its custom field begins.
  image.area(board, {1, 2, 0, 0, 0, 0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC2, 'c', '1', 0xC2, 'c', '2', 0xC1});
  image.area(product, {1, 2, 0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC2, 'p', '1', 0xC1});
  // With room for a single field, the board area takes it and leaves none for the product area.
  // num_found still counts what the image holds, while num_filled counts what was stored.
  Fru fru(image.bytes, 1);
  ASSERT_EQ(fru.parse(), IPMI_RET_OK);
  EXPECT_EQ(fru.eeprom.board_info.custom.num_found, 2u);
  EXPECT_EQ(fru.eeprom.board_info.custom.num_filled, 1u);
  EXPECT_EQ(fru.eeprom.board_info.custom.fields, &fru.fields[0]);
  EXPECT_EQ(field_text(fru.fields[0]), "c1");
  EXPECT_EQ(fru.eeprom.product_info.custom.num_found, 1u);
  EXPECT_EQ(fru.eeprom.product_info.custom.num_filled, 0u) << "the pool is used up";
  EXPECT_EQ(fru.eeprom.product_info.custom.fields, nullptr);
}

TEST(Ipmi_Fru_Parser, ChassisArea) {
  Image image;
  // Fields begin right after the chassis type here, without the language byte of a product area or
  // the language and date bytes of a board area.
  image.area(chassis, {1, 1, 23, 0xC2, 'P', 'N', 0xC1, 0, 0});
  Fru fru(image.bytes);
  ASSERT_EQ(fru.parse(), IPMI_RET_OK);
  EXPECT_EQ(fru.eeprom.chassis_info.type, IPMI_CHASSIS_RACK_MOUNT_CHASSIS);
  EXPECT_EQ(field_text(fru.eeprom.chassis_info.part_number), "PN");
}

TEST(Ipmi_Fru_Parser, MultiRecordsByKind) {
  // Two-byte numbers are stored lowest byte first: 0x2C, 0x01 is 300. In the flag byte 0x1B only
  // bit 2 of the low five is clear, which is autoswitch. 0x34, 0xA2 gives 0xA234, split into hold
  // time 0xA and capacity 0x234. 0x23 holds two voltage codes, 2 for voltage1 and 3 for voltage2.
  const Bytes power = {0x2C, 0x01, 0x90, 0x01, 30, 5,    0x10, 0x00, 0x20, 0x00, 0x30, 0x00,
                       0x40, 0x00, 47,   63,   20, 0x1B, 0x34, 0xA2, 0x23, 0x64, 0x00, 9};
  // 0x83 combines the standby bit 7 with output number 3, and 0xE8, 0x03 is 1000.
  const Bytes dc_output = {0x83, 0xE8, 0x03, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0};
  const Bytes management = {2, 'h', 'o', 's', 't'};
  // Access type 7 followed by 16 identifier bytes, so the body has the required 17.
  Bytes guid = {7};
  for (std::uint8_t i = 0; i < 16; ++i)
    guid.push_back(i);
  // The first three bytes are the manufacturer id, lowest first: 0x0012A2. The data starts after
  // them, so data[2] is the final 2.
  const Bytes fmc_oem = {0xA2, 0x12, 0x00, 0, 1, 2};
  Image image;
  // The type decides which array takes a record: 0xFA goes to the OEM records, and 0x10 falls
  // through to the generic ones. Only the final record carries the last mark.
  image.area(multi, concat({record(0, power, false), record(1, dc_output, false), record(3, management, false),
                            record(3, guid, false), record(0xFA, fmc_oem, false), record(0x10, {9, 8}, true)}));
  Fru fru(image.bytes);
  ASSERT_EQ(fru.parse(), IPMI_RET_OK);

  const Ipmi_Multi& m = fru.eeprom.multi;
  ASSERT_EQ(m.num_power_supply_information_filled, 1u);
  const auto& ps = m.power_supply_info[0];
  EXPECT_EQ(ps.header.id, IPMI_MULTI_POWER_SUPPLY_INFO);
  EXPECT_EQ(ps.header.length, 24u);
  EXPECT_EQ(ps.header.record_checksum, 0xAAu);
  EXPECT_EQ(ps.watts, 300u);
  EXPECT_EQ(ps.peak_va, 400u);
  EXPECT_EQ(ps.hi_end_input_voltage_range2, 0x40u);
  EXPECT_EQ(ps.ac_dropout_tolerance, 20u);
  EXPECT_EQ(ps.polarity, 1u);
  EXPECT_EQ(ps.hot_swap_support, 1u);
  EXPECT_EQ(ps.autoswitch, 0u);
  EXPECT_EQ(ps.power_factor_correction, 1u);
  EXPECT_EQ(ps.predictive_fail_support, 1u);
  EXPECT_EQ(ps.peak_wattage_hold_time, 0xAu);
  EXPECT_EQ(ps.peak_capacity_watts, 0x234u);
  EXPECT_EQ(ps.voltage1, IPMI_VOLTAGE_5V);
  EXPECT_EQ(ps.voltage2, IPMI_VOLTAGE_3_3V);
  EXPECT_EQ(ps.combined_wattage, 100u);
  EXPECT_EQ(ps.lower_threshold, 9u);

  ASSERT_EQ(m.num_dc_output_filled, 1u);
  EXPECT_EQ(m.dc_output[0].standby, 1u);
  EXPECT_EQ(m.dc_output[0].output_number, 3u);
  EXPECT_EQ(m.dc_output[0].nominal_voltage, 1000u);
  EXPECT_EQ(m.dc_output[0].max_current_draw, 5u);

  ASSERT_EQ(m.num_management_filled, 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(m.management[0].data.text), "host");
  EXPECT_EQ(m.management[1].access_type, MANAGEMENT_ACCESS_ID);
  EXPECT_EQ(m.management[1].data.guid[15], 15);

  ASSERT_EQ(m.num_oem_filled, 1u);
  EXPECT_EQ(m.oem[0].manufacturer_id, static_cast<KrWord>(FMC_MANUFACTURER_ID));
  EXPECT_EQ(m.oem[0].data[2], 2);
  ASSERT_EQ(m.num_generic_filled, 1u);
  EXPECT_EQ(m.generic[0].header.id, 0x10);
  EXPECT_EQ(m.generic[0].data[1], 8);
}

TEST(Ipmi_Fru_Parser, RecordsBeyondTheArraysAreCountedAndSkipped) {
  Image image;
  // Each DC load body repeats one number, which then serves as its output number. The third load
  // exceeds the room for two, is counted but not stored, and still has to be stepped over by its
  // length to reach the OEM record.
  image.area(multi, concat({record(2, Bytes(13, 1), false), record(2, Bytes(13, 2), false),
                            record(2, Bytes(13, 3), false), record(0xC0, {1, 2, 3}, true)}));
  Fru fru(image.bytes);
  ASSERT_EQ(fru.parse(), IPMI_RET_OK);
  EXPECT_EQ(fru.eeprom.multi.num_dc_load_found, 3u);
  EXPECT_EQ(fru.eeprom.multi.num_dc_load_filled, 2u);
  EXPECT_EQ(fru.eeprom.multi.dc_load[1].output_number, 2u);
  EXPECT_EQ(fru.eeprom.multi.num_oem_filled, 1u) << "the record after the skipped one is found";
}

TEST(Ipmi_Fru_Parser, LongerFixedRecordsAreSkippedByTheirLength) {
  Bytes dc_output(15, 0);
  // Low byte of the nominal voltage, which follows the output number at index 0.
  dc_output[1] = 0x10;
  dc_output[13] = 0xC0; // would read as a record type if the walk went by the layout's 13 bytes
  Image image;
  image.area(multi, concat({record(1, dc_output, false), record(0xC0, {0xA2, 0x12, 0x00}, true)}));
  Fru fru(image.bytes);
  ASSERT_EQ(fru.parse(), IPMI_RET_OK);
  EXPECT_EQ(fru.eeprom.multi.dc_output[0].nominal_voltage, 0x10u);
  EXPECT_EQ(fru.eeprom.multi.num_oem_found, 1u);
  EXPECT_EQ(fru.eeprom.multi.oem[0].manufacturer_id, static_cast<KrWord>(FMC_MANUFACTURER_ID));
}

TEST(Ipmi_Fru_Parser, ListWithoutLastMarkFailsAfterFillingEveryRecord) {
  Image image;
  // Neither record is marked as last, so the walk runs to the end of the image and fails there.
  // Both records were stored by then and stay available to the caller.
  image.area(multi, concat({record(0xC0, {1, 2, 3}, false), record(0x20, {7}, false)}));
  Fru fru(image.bytes);
  EXPECT_EQ(fru.parse(), IPMI_RET_ERROR);
  EXPECT_EQ(fru.eeprom.multi.num_oem_filled, 1u);
  EXPECT_EQ(fru.eeprom.multi.num_generic_filled, 1u);
}

TEST(Ipmi_Fru_Parser, ShortOrTruncatedRecordsAreRefused) {
  struct Case {
    const char* what;
    Bytes area;
  };
  const Case cases[] = {
      {"field longer than the image", {1, 2, 0, 0, 0, 0, 0xC8, 'a', 'b'}},
      {"board area under 13 bytes", {1, 2, 0, 0, 0, 0, 0xC1}},
  };
  for (const auto& c : cases) {
    Image image;
    image.area(board, c.area);
    Fru fru(image.bytes);
    EXPECT_EQ(fru.parse(), IPMI_RET_ERROR) << c.what;
  }

  // The 20 zero bytes behind some records keep the image long enough for a full record, so the
  // refusal has to come from the record's own length byte and not from the end of the image.
  const Case records[] = {
      {"power supply record of 10 bytes", concat({record(0, Bytes(10, 0), true), Bytes(20, 0)})},
      {"DC output of 12 bytes", concat({record(1, Bytes(12, 0), true), Bytes(20, 0)})},
      {"DC load of 12 bytes", record(2, Bytes(12, 0), true)},
      {"management record of length 0", record(3, {}, true)},
      {"identifier record shorter than 17 bytes", record(3, {7, 1, 2, 3}, true)},
      {"unknown management access type", record(3, {9, 1}, true)},
      {"OEM record shorter than 3 bytes", record(0xC0, {0xA2, 0x12}, true)},
      {"record longer than the image", Bytes{0xC0, 0x82, 10, 0, 0, 1, 2, 3}},
      {"power supply record skipped for lack of room", concat({record(0, Bytes(10, 0), true), Bytes(20, 0)})},
  };
  for (const auto& c : records) {
    Image image;
    image.area(multi, c.area);
    // A label containing "skipped" switches the record arrays to zero room, so rewording it
    // changes the test. That case shows that the length is checked even for a record that is not
    // stored.
    Fru fru(image.bytes, 4, std::string(c.what).find("skipped") != std::string::npos ? 0 : 2);
    EXPECT_EQ(fru.parse(), IPMI_RET_ERROR) << c.what;
  }
}

} // namespace
