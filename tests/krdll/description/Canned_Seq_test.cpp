/*
 * Pins the exact bytes that the six ready-made sequences build and the way their replies decode.
 * Each test fills a sequence through its setter, copies the transmit packet out and compares it,
 * so a changed header, count or byte order shows up. Replies are byte arrays handed straight to
 * decode, so no host takes part.
 */
#include "krdll/description/sequences/Seq_I2c_Read.h"
#include "krdll/description/sequences/Seq_I2c_Write.h"
#include "krdll/description/sequences/Seq_Memory_Mapped_Read.h"
#include "krdll/description/sequences/Seq_Memory_Mapped_Write.h"
#include "krdll/description/sequences/Seq_Port_Fpga_Read.h"
#include "krdll/description/sequences/Seq_Port_Fpga_Write.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes packet(const Canned_Seq& seq) {
  int length = 0;
  const std::uint8_t* bytes = seq.tx_buffer(length);
  return Bytes(bytes, bytes + length);
}

TEST(Canned_Seq, MemoryMapped) {
  Seq_Memory_Mapped_Read read;
  read.set_address(1, 0x0000E600);
  // Byte 5 counts the bytes after it: command, flag and four address bytes make 6. The address
  // goes low byte first, so 0xE600 becomes 00 E6 00 00.
  EXPECT_EQ(packet(read), (Bytes{0x05, 0, 0, 1, 0, 6, 8, 1, 0x00, 0xE6, 0, 0}));
  EXPECT_EQ(read.rx_size(), 4);
  const Bytes reply = {0x78, 0x56, 0x34, 0x12, 0x02};
  EXPECT_EQ(read.decode(reply.data()), 0x12345678u);
  // Without the first argument the flag byte goes back to 0, although the previous call had set it
  // to 1.
  read.set_address(0xCAFE0001);
  EXPECT_EQ(packet(read), (Bytes{0x05, 0, 0, 1, 0, 6, 8, 0, 0x01, 0x00, 0xFE, 0xCA}));

  Seq_Memory_Mapped_Write write;
  write.set_address_data(1, 0x12345678, 0xAABBCCDD);
  EXPECT_EQ(packet(write), (Bytes{0x05, 0, 0, 1, 0, 0x0A, 9, 1, 0x78, 0x56, 0x34, 0x12, 0xDD, 0xCC, 0xBB, 0xAA}));
  write.set(0x10, 0x20);
  EXPECT_EQ(packet(write)[7], 0) << "a plain write is to memory, not the special registers";
}

TEST(Canned_Seq, PortFpga) {
  Seq_Port_Fpga_Read read;
  read.set_address(3);
  EXPECT_EQ(packet(read), (Bytes{0x05, 0, 0, 1, 0, 2, 6, 3}));
  // The FPGA port sends its high byte first, the reverse of the memory-mapped reply above.
  const Bytes reply = {0x12, 0x34, 0x02};
  EXPECT_EQ(read.decode(reply.data()), 0x1234u);
  EXPECT_EQ(read.rx_size(), 2);

  Seq_Port_Fpga_Write write;
  write.set(3, 0x1234);
  EXPECT_EQ(packet(write), (Bytes{0x05, 0, 0, 1, 0, 4, 5, 3, 0x12, 0x34}));
}

TEST(Canned_Seq, I2c) {
  Seq_I2c_Read read(8, 16);
  read.set_address(0x50, 0x10);
  // The read takes two commands: 0x0E writes the single address byte, then 0x0D asks for two
  // bytes.
  EXPECT_EQ(packet(read), (Bytes{0x05, 0, 0, 2, 0, 7, 0x0E, 0x50, 1, 0x10, 0x0D, 0x50, 2}));
  EXPECT_EQ(read.rx_size(), 2);
  const Bytes reply = {0x34, 0x12, 0x02};
  EXPECT_EQ(read.decode(reply.data()), 0x1234u);

  Seq_I2c_Write write(16, 8);
  write.set_address_data(0x50, 0x0102, 0xAB);
  EXPECT_EQ(packet(write), (Bytes{0x05, 0, 0, 1, 0, 6, 0x0E, 0x50, 3, 0x02, 0x01, 0xAB}));
}

// Widths come from the host; a value has 32 bits, so wider ones add nothing
// and cannot overflow the one-byte counts of the packet.
TEST(Canned_Seq, I2cWidthsAreBoundedByTheValue) {
  Seq_I2c_Read read(4000, 64);
  read.set_address(0x50, 0xFFFFFFFF);
  // Six header bytes and three for each of the two commands make 12; the 4000-bit address is cut
  // to 4 bytes.
  EXPECT_EQ(packet(read).size(), 12u + 4u);
  EXPECT_EQ(read.rx_size(), 4);
  Seq_I2c_Write write(0, 40);
  write.set_address_data(0x50, 0, 0x01020304);
  // A zero address width sends no address bytes at all, and 40 data bits are cut to 4 bytes, hence
  // the count of 4.
  EXPECT_EQ(packet(write), (Bytes{0x05, 0, 0, 1, 0, 7, 0x0E, 0x50, 4, 4, 3, 2, 1}));
}

} // namespace
