/*
 * Feeds hand-made packets to the three dump functions and compares the text they write to a
 * stream. Two helpers run the sequence and pin dumps on a fresh stream, so their cases are
 * independent, while the byte stream test keeps its stream to see what state the dump leaves
 * behind.
 */
#include "krdll/description/sequences/Packet_Dumps.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string sequence(const Bytes& bytes) {
  std::ostringstream out;
  dump_sequence_packet(out, bytes.data(), bytes.size());
  return out.str();
}

std::string pins(const Bytes& bytes) {
  std::ostringstream out;
  dump_pin_config_packet(out, bytes.data(), bytes.size());
  return out.str();
}

TEST(Packet_Dumps, SequenceItemsOneLineEach) {
  const Bytes packet = {5, 0, 0,    3,    0, 23, 2,    0, 12, 0xAA, 0xBB, // SPI write of 12 bits: 5 bytes
                        8, 1, 0x00, 0xD0, 0, 0,                           // memory-mapped read of 0xD000
                        9, 0, 0x10, 0,    0, 0,  0xFF, 0, 0,  0};         // memory-mapped write of 255 to 16
  // 27 is the size of the whole packet: a 6-byte header and items of 5, 6 and 10 bytes. Addresses
  // are stored lowest byte first, so 00 D0 00 00 is 0xD000. Line breaks stand between items, not
  // after the last.
  EXPECT_EQ(sequence(packet), "num_bytes:27\n"
                              "\t\tSPI_WR\n"
                              "\t\tMM_RD: 53248[d000]\n"
                              "\t\tMM_WR: addr:16[10] val:255[ff]");
}

TEST(Packet_Dumps, SequenceOfOtherCommandOrUnknownItem) {
  EXPECT_EQ(sequence({4, 0, 0, 0, 0, 0}), "data stream not a sequence command");
  EXPECT_EQ(sequence({}), "data stream not a sequence command");
  // The wait item takes three bytes, so the walk arrives exactly at the 17.
  EXPECT_EQ(sequence({5, 0, 0, 1, 0, 6, 10, 0, 5, 17, 0, 0}), "num_bytes:12\n\t\tWAIT")
      << "an item id above 16 ends the walk";
}

TEST(Packet_Dumps, TruncatedSequenceItemsAreNotRead) {
  // Each packet ends inside its last item; the dump stops before it.
  EXPECT_EQ(sequence({5, 0, 0, 1, 0, 10, 9, 0, 1, 2, 3}), "num_bytes:11\n");
  // An SPI write has a two-byte bit count after its id, and only one byte is left.
  EXPECT_EQ(sequence({5, 0, 0, 1, 0, 6, 0, 0, 0, 2, 0}), "num_bytes:11\n\t\tSPI_IDLE")
      << "an SPI write whose bit count is missing";
  EXPECT_EQ(sequence({5, 0, 0, 1, 0, 6, 14, 0, 200, 1}), "num_bytes:10\n") << "an I2C write longer than the packet";
}

TEST(Packet_Dumps, PinConfiguration) {
  // After two leading bytes come pairs of pin number and setting. 0x4A is output bit 6, bit number
  // 1 in bits 3 to 5, and port 2, which is C.
  EXPECT_EQ(pins({4, 0, 13, 0x4A, 55, 0x01}), "Num pins:2\n"
                                              "FPGA_RESET          [port:C bit:1 output:yes]\n"
                                              "Set:1, PIN_SPI_MISO [port:B bit:0 output:no]");
  EXPECT_EQ(pins({4, 0, 99, 0}), "Num pins:1\nUnknown             [port:A bit:0 output:no]");
  EXPECT_EQ(pins({4, 0, 13}), "Num pins:0\n") << "half an entry is not read";
  EXPECT_EQ(pins({5, 0}), "data stream not for pin configuration");
}

TEST(Packet_Dumps, ByteStreamAndFlagsRestored) {
  const Bytes bytes = {0x05, 0xAB};
  std::ostringstream out;
  dump_byte_stream(out, bytes.data(), bytes.size());
  // Prints 26 and not 1a only if the dump puts the stream's number format back.
  out << ' ' << 26;
  EXPECT_EQ(out.str(), "num_bytes:2\n  0   1 \n  5  ab  26");
}

} // namespace
