/*
 * Checks the views that map named values onto the bytes of a command: bit fields, words, double
 * words and byte arrays. Some are built directly over local bytes, others come from a loaded
 * sequence and are checked through its tx and rx buffers. Setting a view must change just its own
 * bits or bytes, and getting it must read the buffer as it stands now. The last test covers views
 * that have no buffer or reach past the data of their command.
 */
#include "krdll/description/commands/Dword_Field.h"
#include "krdll/description/commands/Field_Array.h"
#include "krdll/description/tree/Raw_Data.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/commands/Word_Field.h"
#include "tests/support/DescriptionTestSupport.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using kr::test::Bytes;
using kr::test::DebugLogCapture;
using kr::test::load;

// The id is fixed to "s" because number() and the tests look the sequence up by it.
std::string sequence(const std::string& commands) {
  return "<kr5><interface><seq id=\"s\">" + commands + "</seq></interface></kr5>";
}

// Gives null when the value exists but doesn't hold a 32-bit unsigned number.
Basic_Val_Type<std::uint32_t>* number(Root& root, const char* cmd, const char* name) {
  return dynamic_cast<Basic_Val_Type<std::uint32_t>*>(
      root.interface()->find_seq("s", true)->find_cmd(cmd)->find_value(name));
}

TEST(Command_Fields, BitfieldsSpanBytesInEitherBitOrder) {
  Root root;
  ASSERT_TRUE(
      load(root, sequence("<cmd_rd id=\"r\" num_bits=\"16\"><bitfield id=\"lsb\" start_bit=\"6\" num_bits=\"4\"/>"
                          "<bitfield id=\"msb\" start_bit=\"6\" num_bits=\"4\" msb_first=\"1\"/></cmd_rd>")));
  std::vector<std::uint8_t>& rx = root.interface()->find_seq("s", true)->rx();
  // Starting from all ones shows both the bits that the field clears and the neighbours it must
  // leave alone.
  rx[0] = 0xFF;
  rx[1] = 0xFF;
  number(root, "r", "lsb")->set(0b0110);
  EXPECT_EQ(rx[0], 0b10111111) << "value bits 0, 1 in byte 0 bits 6, 7";
  EXPECT_EQ(rx[1], 0b11111101) << "value bits 2, 3 in byte 1 bits 0, 1; the rest untouched";

  rx[0] = 0;
  rx[1] = 0;
  number(root, "r", "msb")->set(0b1000);
  EXPECT_EQ(rx[0], 0b01000000) << "value bit 3 is buffer bit 6";
  EXPECT_EQ(rx[1], 0);
  bool valid = false;
  // Both fields cover buffer bits 6 to 9, and just bit 6 is set. With the most significant bit
  // first that reads as 8, otherwise as 1.
  EXPECT_EQ(*number(root, "r", "msb")->get(&valid), 0b1000u);
  EXPECT_EQ(*number(root, "r", "lsb")->get(&valid), 0b0001u);
}

TEST(Command_Fields, WordAndDwordWriteTheirBytesInTheirOrder) {
  std::uint8_t bytes[6] = {};
  std::uint32_t word = 0;
  Word_Field word_field(&word, &bytes[0], &bytes[1]);
  word_field.set(0xABCD);
  EXPECT_EQ(Bytes(bytes, bytes + 2), (Bytes{0xAB, 0xCD}));
  EXPECT_EQ(word, 0xABCDu);

  std::uint32_t dword = 0;
  // The pointers run from the most to the least significant byte. Passing them in falling address
  // order puts 0x78 at the lowest address and 0x12 at the highest.
  Dword_Field dword_field(&dword, &bytes[5], &bytes[4], &bytes[3], &bytes[2]);
  dword_field.set(0x12345678);
  EXPECT_EQ(Bytes(bytes + 2, bytes + 6), (Bytes{0x78, 0x56, 0x34, 0x12}));

  // Changing a byte without the field shows that get rebuilds the number from the bytes and
  // doesn't return the last one set.
  bytes[5] = 0x9A;
  bool valid = false;
  EXPECT_EQ(*dword_field.get(&valid), 0x9A345678u);
  EXPECT_TRUE(valid);
}

// A byte list as the parser would build it from "<raw_data>text</raw_data>".
std::unique_ptr<Raw_Data> raw_data(Root& root, int size, const std::string& text) {
  auto data = std::make_unique<Raw_Data>(&root, size);
  // The attribute list ends with a null pointer, so a list without attributes is just that null.
  const char* none[] = {nullptr};
  data->parse_attributes("raw_data", none);
  data->character_data(text.data(), static_cast<int>(text.size()));
  data->end_element("raw_data");
  return data;
}

TEST(Command_Fields, ArraysTakeAtMostTheirSizeFromAByteList) {
  Root root;
  ASSERT_TRUE(load(root, sequence("<cmd_wr id=\"w\" num_bits=\"64\"><array id=\"a\" start_byte=\"2\" num_bytes=\"4\"/>"
                                  "</cmd_wr>")));
  Seq* seq = root.interface()->find_seq("s", true);
  auto* array = dynamic_cast<Field_Array*>(seq->find_cmd("w")->find_value("a"));
  ASSERT_NE(array, nullptr);

  ASSERT_TRUE(array->load_raw_data(*raw_data(root, 10, "1,2,3,4,5,6,7,8,9,10")));
  // Six packet header bytes and three command bytes come before the data, which therefore starts
  // at 9. The array begins two bytes further on and takes four of the ten values.
  EXPECT_EQ(Bytes(seq->tx().begin() + 9, seq->tx().end()), (Bytes{0, 0, 1, 2, 3, 4, 0, 0}));
  ASSERT_TRUE(array->load_raw_data(*raw_data(root, 2, "9,9")));
  // A list shorter than the array replaces only the front; 3 and 4 remain from the load before.
  EXPECT_EQ(Bytes(seq->tx().begin() + 9, seq->tx().end()), (Bytes{0, 0, 9, 9, 3, 4, 0, 0}));
}

TEST(Command_Fields, ViewsWithoutABufferOrOutsideTheDataBytes) {
  DebugLogCapture capture;
  Root root;
  // This array belongs to no command, so its attributes parse but it has no bytes to write to.
  Field_Array unplaced(&root);
  const char* attributes[] = {"id", "a", "num_bytes", "2", nullptr};
  ASSERT_TRUE(unplaced.parse_attributes("array", attributes));
  EXPECT_FALSE(unplaced.load_raw_data(*raw_data(root, 2, "1,2")));
  EXPECT_NE(capture.text().find("cmd buffer not set\n"), std::string::npos) << capture.text();

  for (const char* view : {"<array id=\"a\"/>", "<array id=\"a\" num_bytes=\"0\"/>"}) {
    Root bad;
    EXPECT_FALSE(load(bad, sequence(std::string("<cmd_rd num_bits=\"8\">") + view + "</cmd_rd>")));
    EXPECT_NE(capture.text().find("num_bytes must be non-zero\n"), std::string::npos) << capture.text();
  }
  // A view past the data bytes would write outside the command's item.
  for (const char* view :
       {"<array id=\"a\" start_byte=\"1\" num_bytes=\"2\"/>", "<bitfield id=\"b\" start_bit=\"12\" num_bits=\"5\"/>",
        "<bitfield id=\"b\" num_bits=\"33\"/>",
        // Ranges whose end does not fit in an int must not wrap around to a small one.
        "<array id=\"a\" start_byte=\"0x7FFFFFFF\" num_bytes=\"1\"/>",
        "<array id=\"a\" start_byte=\"1\" num_bytes=\"0x7FFFFFFF\"/>",
        "<bitfield id=\"b\" start_bit=\"0x7FFFFFF9\" num_bits=\"32\"/>"}) {
    // The command has 2 data bytes. An array of 2 from byte 1 would end at 3, and 5 bits from bit
    // 12 would end at 17 of 16.
    Root bad;
    EXPECT_FALSE(load(bad, sequence(std::string("<cmd_wr num_bits=\"16\">") + view + "</cmd_wr>"))) << view;
  }
  Root fits;
  // Both views end exactly on the limit, 12 + 4 = 16 bits and 1 + 1 = 2 bytes. They also share
  // byte 1, so overlapping views are accepted.
  EXPECT_TRUE(load(fits, sequence("<cmd_wr num_bits=\"16\"><bitfield id=\"b\" start_bit=\"12\" num_bits=\"4\"/>"
                                  "<array id=\"a\" start_byte=\"1\" num_bytes=\"1\"/></cmd_wr>")));
}

} // namespace
