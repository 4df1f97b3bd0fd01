/*
 * Runs the board driver against emulated USB devices, from opening and CPU download to pipes,
 * command sequences, FPGA load and capture. Plain devices made by plug_raw() have no firmware and
 * suit checks of the driver's own rules; the emulated capture board answers commands and can be
 * told to fail. Tests reach the driver either directly through make_board() and init(), or through
 * the manager, which then owns the board. Most checks read what the device logged or received, so
 * leftover packets are drained first. A manual clock stands in for time, which lets time-outs be
 * measured exactly.
 */
#include "Board_Test_Support.h"
#include "Capture_Test_Support.h"

#include "krdll/boards/Board_Imp.h"
#include "krdll/boards/Board_Manager.h"
#include "krdll/boards/context/Dll_Command.h"
#include "krdll/emulated/Emulated_Image.h"
#include "krdll/api/board_protocol.h"
#include "krdll/api/cmd_def.h"
#include "krdll/api/rsp_def.h"
#include "tests/support/InstalledEmulatedBoardBus.h"
#include "tests/support/ManualClock.h"
#include "bulkwire/Bulkwire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace kr::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Fault = Emulated_Capture_Board::Fault;

// Every raw device and its table entry use this id; the emulated boards' download test expects it
// as the bytes 0x00, 0x04.
constexpr std::uint16_t vendor = 0x0400;

// size is that of the whole file. It must be at least header plus trailer, because the body length
// is an unsigned difference that would otherwise wrap to a huge number.
Bytes cpu_image(std::size_t size, bool for_legacy_board) {
  Emulated_Image image;
  image.identity_free = for_legacy_board;
  image.magic = Emulated_Image::cpu_magic;
  image.version = {1, 2, 3, 4};
  // Differs from the release of the bare devices, so a test can tell whether the board was opened
  // before or after its download.
  image.device_release = 0x0104;
  image.body.assign(size - Emulated_Image::header_size - Emulated_Image::trailer_size, 0x5A);
  return image.bytes();
}

// The CPU memory writes a device received (vendor request 0xA0).
std::vector<EmulatedUsbDevice::ControlRecord> cpu_writes(const EmulatedUsbDevice& device) {
  // Keeps the order in which the device got the requests; tests rely on it to find the reset
  // writes first and last.
  std::vector<EmulatedUsbDevice::ControlRecord> writes;
  for (auto& record : device.controlLog())
    if (record.setup.requestType == 0x40 && record.setup.request == 0xA0)
      writes.push_back(record);
  return writes;
}

// A Board_Imp on an emulated bus, opened by a Bulkwire object the way the
// board manager does it, over a copy of the shipped image directory.
class Board_Imp_Test : public testing::Test {
protected:
  Board_Imp_Test() : services(images.path()) {}

  // Enumerates and makes the board on the first device.
  Board_Imp& make_board() {
    // The class GUID has to be registered before enumeration for the device to be found. The board
    // keeps a pointer to an entry of usb.Devices, so callers reset board before they close usb.
    usb.Open();
    usb.Register_GUID(Board_Manager_Guid);
    EXPECT_GE(usb.Enumerate_Devices(), 1);
    board = std::make_unique<Board_Imp>(services, 0, 0, usb.Devices[0]);
    return *board;
  }
  // The whole bring-up of the first board as the board manager runs it:
  // found on the bus, made, opened (with any CPU download) and initialised.
  Board_Imp* connect_through_manager() {
    manager = std::make_unique<Board_Manager>(services);
    Board_Imp* made = nullptr;
    // Set before init and poll so that the manager makes its board through this factory.
    manager->set_usb_board_factory([&](Board_Services& s, KrWord handle, int index, USB_Device* device) {
      auto imp = std::make_unique<Board_Imp>(s, handle, index, device);
      // Taken before ownership passes to the manager. The pointer is good only as long as the
      // manager keeps the board.
      made = imp.get();
      return imp;
    });
    manager->init(images.path());
    manager->poll();
    KrWord count = 0;
    char** names = nullptr;
    manager->enum_boards(&count, &names);
    // Null unless exactly one board came up, which lets callers check the whole bring-up with one
    // assertion.
    return count == 1 ? made : nullptr;
  }
  // Destroys the manager, after which the pointer from connect_through_manager() must not be used.
  void disconnect() { manager.reset(); }

  // The board's bring-up, which opens the device first; on a plain device
  // it stops at the first command, past the open.
  bool init(const std::string& cpu_file = "") {
    KrVersionNumber version{};
    std::int32_t ping = 0;
    return board->init(cpu_file, device_release, version, ping);
  }
  // A plain emulated device with the given ids and pipes.
  std::shared_ptr<EmulatedUsbDevice> plug_raw(std::uint16_t pid, std::vector<UsbPipeInfo> pipes,
                                              std::uint16_t bcd_usb = 0x200) {
    installed.bus.add_board({}).unplug(); // registers the class for the default ids
    auto description = EmulatedUsbDescription::make("raw-device", vendor, pid, 0x0001, std::move(pipes));
    // Replaces the descriptor made by default so that the USB version can be chosen per device.
    description.deviceDescriptor = EmulatedUsbDescription::deviceDescriptorBytes(vendor, pid, bcd_usb, 0x0001);
    // Enumeration goes by class GUID, so the new product id has to be listed under it before the
    // device is plugged in.
    if (const auto guid = InterfaceGuid::parse(Board_Manager_Guid))
      table_add(*guid, pid);
    return installed.bus.usb().plug(std::move(description));
  }

  static constexpr const char* Board_Manager_Guid = "{A0C18B8B-194E-4ddb-B688-DF8BB90414F0}";

  // The order of these members matters. services is built from the path of images, and members are
  // destroyed in reverse, so board and manager go before usb, and usb before the emulated bus.
  ManualClock clock;
  InstalledEmulatedBoardBus installed;
  Image_Directory images;
  Capture_Test_Services services;
  Bulkwire usb;
  std::unique_ptr<Board_Imp> board;
  std::unique_ptr<Board_Manager> manager;
  std::int32_t device_release = 0;

private:
  void table_add(const InterfaceGuid& guid, std::uint16_t pid) {
    // The bus hands its table out as const, hence the cast.
    const_cast<UsbInterfaceTable&>(installed.bus.interface_table()).add(guid, {vendor, pid});
  }
};

// count may be 0 to 4. Positions in this list are the endpoint indexes the driver takes: 0 is the
// reply pipe 0x81, 1 the command pipe 0x01, 2 the data input 0x82 and 3 the data output 0x06.
std::vector<UsbPipeInfo> bulk_pipes(int count) {
  const UsbPipeInfo all[] = {{UsbPipeType::Bulk, 0x81, 64, 0},
                             {UsbPipeType::Bulk, 0x01, 64, 0},
                             {UsbPipeType::Bulk, 0x82, 512, 0},
                             {UsbPipeType::Bulk, 0x06, 512, 0}};
  return {all, all + count};
}

TEST_F(Board_Imp_Test, LegacyRuleFollowsPipeCountAndProductId) {
  // A board is legacy unless it has exactly two pipes or its id matches under the mask. 0xF0AA &
  // 0xDF00 is 0xD000, so it is not legacy; 0xC007 gives 0xC000 and 0x2007 gives 0, so both are
  // legacy when the pipe count isn't two.
  struct Case {
    int pipes;
    std::uint16_t pid;
    bool legacy;
  } cases[] = {
      {2, 0x2007, false}, // exactly two pipes
      {4, 0xD007, false}, // PID & 0xDF00 == 0xD000
      {4, 0xF0AA, false}, // bit 13 of the PID is not looked at
      {4, 0x2007, true},  {3, 0x2007, true}, {1, 0x2007, true}, {4, 0xC007, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pipes << " pipes, PID " << std::hex << c.pid);
    auto device = plug_raw(c.pid, bulk_pipes(c.pipes));
    Board_Imp& imp = make_board();
    // The result is ignored: a plain device answers no command, but the kind is already decided
    // when the device is opened.
    init();
    EXPECT_EQ(imp.IsLegacyBoard(), c.legacy);
    EXPECT_TRUE(cpu_writes(*device).empty()) << "a device with pipes runs its firmware already";
    ASSERT_NE(imp.cypress_eeprom(), nullptr);
    EXPECT_EQ(imp.cypress_eeprom()->pid, c.pid);
    // The board goes first because it uses a device that usb holds.
    board.reset();
    usb.Close();
    installed.bus.usb().unplug("raw-device");
  }
}

// The CPU's code goes by vendor request 0xA0 in the board kind's chunks and
// addressing, between a reset write of 1 and one of 0; the board leaves the
// bus, returns with its pipes and is opened again.
TEST_F(Board_Imp_Test, CpuDownloadUsesTheBoardKindsLayout) {
  struct Case {
    const char* name;
    bool legacy;
    std::uint16_t pid;
    std::uint16_t bcd_usb;
    std::uint32_t reset;
    // The sizes exercise different endings: 0x1B40 bytes make 13 chunks of 512 and one of 320,
    // 0x4000 makes exactly four of 4096, and 5000 makes four of 1024 and one of 904.
    std::size_t chunk;
    std::size_t image;
  } cases[] = {
      {"legacy on USB 1.1", true, 0x2F07, 0x110, 0x7F92, 512, 0x1B40},
      {"legacy on USB 2.0", true, 0x2F07, 0x200, 0xE600, 4096, 0x4000},
      {"current generation", false, 0xD007, 0x200, 0, 1024, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Emulated_Capture_Board::Config config;
    config.path = std::string("board-") + c.name;
    config.legacy = c.legacy;
    config.pid = c.pid;
    config.bcd_usb = c.bcd_usb;
    // Unlike the image's 0x0104, so opened_did proves that the returned device was read.
    config.bare_did = 0x0001;
    Emulated_Capture_Board& model = installed.bus.add_board(config);
    // Held from before the download, since the board comes back as another device and the writes
    // are in the log of this one.
    const auto bare = model.device();
    images.write("firmware_images/emu_capture.bix", cpu_image(c.image, c.legacy));
    Board_Imp* imp = connect_through_manager();
    ASSERT_NE(imp, nullptr) << "the board came up";
    EXPECT_EQ(manager->boards().at(0)->opened_did, 0x0104) << "the release of the returned device";
    EXPECT_TRUE(model.running());
    EXPECT_EQ(model.downloads(), 1);
    EXPECT_EQ(imp->IsLegacyBoard(), c.legacy);

    const auto log = cpu_writes(*bare);
    ASSERT_GE(log.size(), 3u);
    // Legacy boards get a 16-bit address in the value field. Others get the high half in value and
    // the low half in index.
    const auto address = [&](const EmulatedUsbDevice::ControlRecord& r) {
      return c.legacy ? std::uint32_t{r.setup.value} : std::uint32_t{r.setup.value} << 16 | r.setup.index;
    };
    EXPECT_EQ(log.front().setup.requestType, 0x40);
    EXPECT_EQ(log.front().setup.request, 0xA0);
    EXPECT_EQ(address(log.front()), c.reset);
    EXPECT_EQ(log.front().data, Bytes{1});
    EXPECT_EQ(address(log.back()), c.reset);
    EXPECT_EQ(log.back().data, Bytes{0});
    std::size_t offset = 0;
    // Skips the first and last records, which are the reset writes. Each chunk must start where
    // the one before it ended, so gaps, overlaps and reordering all fail.
    for (std::size_t i = 1; i + 1 < log.size(); ++i) {
      EXPECT_EQ(address(log[i]), offset);
      if (c.legacy) {
        EXPECT_EQ(log[i].setup.index, 0);
      }
      EXPECT_EQ(log[i].data.size(), std::min(c.chunk, c.image - offset));
      offset += log[i].data.size();
    }
    // The chunks together cover the whole file, header and trailer included.
    EXPECT_EQ(offset, c.image);
    if (c.legacy) {
      // The board's own ids, low byte first, at 0x0F08.
      Bytes written;
      for (std::size_t i = 1; i + 1 < log.size(); ++i)
        written.insert(written.end(), log[i].data.begin(), log[i].data.end());
      // Vendor 0x0400, product 0x2F07 and release 0x0001 give 00 04 07 2F 01 00. These are the ids
      // of the bare device, not the release in the image.
      EXPECT_EQ(Bytes(written.begin() + 0x0F08, written.begin() + 0x0F0E),
                (Bytes{0x00, 0x04, static_cast<std::uint8_t>(c.pid), static_cast<std::uint8_t>(c.pid >> 8), 1, 0}));
    }
    disconnect();
    model.unplug();
  }
}

TEST_F(Board_Imp_Test, ShippedFirmwareIsFoundByTheBoardsIds) {
  // No image is written here and no file is named, so the download can only have used one from the
  // shipped directory.
  Emulated_Capture_Board& model = installed.bus.add_board();
  ASSERT_NE(connect_through_manager(), nullptr);
  EXPECT_TRUE(model.running());
  EXPECT_EQ(model.downloads(), 1);
}

TEST_F(Board_Imp_Test, RefusedImagesAndAbsentBoardsFailWithTheirTexts) {
  // The first image is 0x20001 bytes, one more than 0x20000. It and the missing file are refused
  // before the first reset write, so the CPU is left alone. In the last case the download goes
  // through and only the return fails, so writes are expected.
  struct Case {
    const char* name;
    std::function<void(Emulated_Capture_Board&)> arrange;
    std::string file;
    const char* error;
    bool anything_written;
    bool cpu_left_running;
  } cases[] = {
      {"image one byte over the memory",
       [&](Emulated_Capture_Board&) { images.write("firmware_images/big.bix", Bytes(0x20001, 0)); },
       "firmware_images/big.bix", "Code load failed", false, true},
      {"no image at all", [&](Emulated_Capture_Board&) {}, "firmware_images/none.bix", "Code load failed", false, true},
      {"board never comes back", [&](Emulated_Capture_Board& m) { m.inject(Fault::no_return, 0xA0); }, "",
       "Open after code load failed", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Emulated_Capture_Board::Config config;
    config.path = std::string("board-") + c.name;
    Emulated_Capture_Board& model = installed.bus.add_board(config);
    const auto bare = model.device();
    c.arrange(model);
    Board_Imp& imp = make_board();
    const auto start = clock.ticks();
    // An empty name leaves the choice of image to the driver.
    EXPECT_FALSE(init(c.file.empty() ? "" : images.file(c.file)));
    EXPECT_STREQ(imp.last_error(), c.error);
    EXPECT_EQ(!cpu_writes(*bare).empty(), c.anything_written);
    EXPECT_FALSE(model.cpu_halted());
    if (std::string(c.error) == "Open after code load failed") {
      // One second, then 31 waits of half a second: 16.5 s. Equality holds because the manual
      // clock doesn't run by itself.
      EXPECT_EQ(clock.ticks() - start, std::chrono::milliseconds(1000 + 31 * 500)) << "31 tries, then give up";
    }
    board.reset();
    usb.Close();
    model.unplug();
  }
}

TEST_F(Board_Imp_Test, FailedImageWriteStillRunsTheCpuAgain) {
  // Without pipes the device counts as bare, so init() tries to download the image to it.
  auto device = plug_raw(0xD007, {});
  int calls = 0;
  // Counts requests: 1 is the reset, 2 and 3 are chunks of 1024 bytes. Failing the third leaves
  // the remaining 952 of 3000 bytes unsent.
  device->onControl(0x40, 0xA0, [&](const UsbSetupPacket& setup, std::uint8_t*) {
    // Reset, first chunk, then the second chunk fails.
    return ++calls == 3 ? UsbTransferResult{0, UsbError::of(EPIPE)} : UsbTransferResult{setup.length, {}};
  });
  images.write("firmware_images/test.bix", cpu_image(3000, false));
  Board_Imp& imp = make_board();
  EXPECT_FALSE(init(images.file("firmware_images/test.bix")));
  EXPECT_STREQ(imp.last_error(), "Code load failed");
  const auto log = cpu_writes(*device);
  // Reset, good chunk, failed chunk, release. A fifth record would mean that the download went on
  // after the failure.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log.back().setup.index, 0);
  EXPECT_EQ(log.back().data, Bytes{0}) << "the CPU is released whatever happened";
}

TEST_F(Board_Imp_Test, WithoutDeviceNothingIsTouched) {
  Board_Imp imp(services, 0, 0, nullptr);
  std::int32_t release = 0;
  bool loaded = false;
  EXPECT_FALSE(imp.open("", release, loaded));
  // open() puts its own words before the cause; download_cpu_image() below gives the cause alone.
  EXPECT_STREQ(imp.last_error(), "Device could not be programmed: USB Device not initialized");
  std::uint8_t byte = 0;
  EXPECT_EQ(imp.bulk_read(0, 1, &byte), -1);
  EXPECT_EQ(imp.packet_size(), 0);
  EXPECT_FALSE(imp.download_cpu_image(""));
  EXPECT_STREQ(imp.last_error(), "USB Device not initialized");
}

// Legacy boards move command and status bytes in 64-byte pieces; data pipes
// and other boards move a transfer whole. The device here sends 100 bytes as
// a 64-byte packet and a 36-byte one, so only the pieced read gets them all.
TEST_F(Board_Imp_Test, LegacyCommandEndpointsMoveInPieces) {
  struct Case {
    const char* name;
    int pipes;
    int endpoint;
    int expected;
  } cases[] = {
      {"legacy reply endpoint", 4, 0, 100},
      {"legacy data endpoint", 4, 2, -1},
      {"current generation", 2, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto device = plug_raw(c.pipes == 4 ? 0x2007 : 0x2007, bulk_pipes(c.pipes));
    Board_Imp& imp = make_board();
    init();
    // Discards the command init() sent, so that the pieces of the write below are the only packets
    // left.
    device->takeOut(0x01);
    // Only indexes 0 and 2 occur in the cases, and they map to these two input addresses.
    const std::uint8_t address = c.endpoint == 0 ? 0x81 : 0x82;
    device->queueIn(address, Bytes(64, 1));
    device->queueIn(address, Bytes(36, 2));
    Bytes buffer(100);
    // A transfer that ends early counts as failed: the result is -1 and not the number of bytes
    // that did arrive.
    EXPECT_EQ(imp.bulk_read(c.endpoint, 100, buffer.data()), c.expected);
    if (c.expected == 100) {
      EXPECT_EQ(buffer[63], 1);
      EXPECT_EQ(buffer[64], 2);
      const Bytes out(100, 7);
      EXPECT_EQ(imp.bulk_write(1, 100, out.data()), 100);
      const auto written = device->takeOut(0x01);
      ASSERT_EQ(written.size(), 2u);
      EXPECT_EQ(written[0].size(), 64u);
      EXPECT_EQ(written[1].size(), 36u);
    }
    board.reset();
    usb.Close();
    installed.bus.usb().unplug("raw-device");
  }
}

TEST_F(Board_Imp_Test, TransferFailuresGiveMinusOne) {
  // Four pipes and this id make a legacy board, so the command pipes work in 64-byte pieces. Index
  // 2 is an interrupt pipe here, to be refused for bulk use.
  auto device = plug_raw(0x2007, {{UsbPipeType::Bulk, 0x81, 64, 0},
                                  {UsbPipeType::Bulk, 0x01, 64, 0},
                                  {UsbPipeType::Interrupt, 0x83, 64, 1},
                                  {UsbPipeType::Bulk, 0x06, 512, 0}});
  Board_Imp& imp = make_board();
  init();
  // Taken from the pipe at index 2, whatever its type.
  EXPECT_EQ(imp.packet_size(), 64);
  Bytes buffer(100);
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool read;
    // An index into the pipe list above, not a USB address.
    int endpoint;
  } cases[] = {
      {"index beyond the pipes", [] {}, true, 4},
      {"interrupt pipe", [] {}, true, 2},
      {"write on an IN pipe", [] {}, false, 0},
      {"read on an OUT pipe", [] {}, true, 3},
      {"short second piece",
       [&] {
         // The first 64 bytes arrive and the second piece times out. The whole read must fail, so
         // a caller doesn't take 64 bytes for a full reply.
         device->queueIn(0x81, Bytes(64, 1));
         device->injectFault(0x81, {UsbFault::Kind::Timeout, 0});
       },
       true, 0},
      {"stalled piece",
       [&] {
         device->injectFault(0x01, {UsbFault::Kind::Stall, 0});
       },
       false, 1},
      {"short data transfer",
       [&] {
         // Ten of the 100 bytes are accepted, which is a failure as well.
         device->injectFault(0x06, {UsbFault::Kind::ShortPacket, 10});
       },
       false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    EXPECT_EQ(c.read ? imp.bulk_read(c.endpoint, 100, buffer.data()) : imp.bulk_write(c.endpoint, 100, buffer.data()),
              -1);
  }
}

// Sequences against the emulated board's firmware, which refuses any packet
// over its 64-byte command buffer and runs the items it gets.
class Board_Imp_Sequence_Test : public Board_Imp_Test {
protected:
  void SetUp() override {
    model = &installed.bus.add_board();
    imp = connect_through_manager();
    ASSERT_NE(imp, nullptr);
    // Fetched after the bring-up, because the download makes the board return as a new device.
    device = model->device();
    // Drops the packets of the bring-up, so tests can count their own from zero.
    device->takeOut(0x01);
  }

  // Appends ten bytes: id, a zero byte, then address and value, each low byte first. mm_read()
  // makes six bytes in the same way, without the value.
  static void mm_write(Bytes& seq, std::uint32_t address, std::uint32_t value) {
    seq.insert(seq.end(), {ITEM_ID_MM_WR, 0});
    for (std::uint32_t v : {address, value})
      for (int i = 0; i < 4; ++i)
        seq.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  static void mm_read(Bytes& seq, std::uint32_t address) {
    seq.insert(seq.end(), {ITEM_ID_MM_RD, 0});
    for (int i = 0; i < 4; ++i)
      seq.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
  }
  // Leaves six bytes for the header and fills it last, when the payload length is known. count
  // must be the number of items that the callback appends.
  static Bytes sequence(std::function<void(Bytes&)> items, unsigned count) {
    Bytes seq(6);
    items(seq);
    put_seq_header(seq.data(), count, static_cast<unsigned>(seq.size() - 6));
    return seq;
  }
  // The size of rx is the reply length asked for; it must include the status byte that follows the
  // data.
  bool run(const Bytes& seq, Bytes& rx) {
    return imp->execute_cmd_seq(0, static_cast<KrWord>(seq.size()), seq.data(), static_cast<KrWord>(rx.size()),
                                rx.data());
  }

  Emulated_Capture_Board* model = nullptr;
  Board_Imp* imp = nullptr;
  std::shared_ptr<EmulatedUsbDevice> device;
};

TEST_F(Board_Imp_Sequence_Test, LongSequencesAreCutAtItemsAndTheirRepliesStitched) {
  // 7 writes and 7 reads: 118 bytes, three packets; 28 data bytes and a status.
  const Bytes seq = sequence(
      [](Bytes& s) {
        for (std::uint32_t i = 0; i < 7; ++i)
          mm_write(s, 0x100 + i, 0xA0B0C000 + i);
        for (std::uint32_t i = 0; i < 7; ++i)
          mm_read(s, 0x100 + i);
      },
      14);
  // Filled with 0xEE so that bytes left unwritten by the stitching stand out.
  Bytes rx(29, 0xEE);
  ASSERT_TRUE(run(seq, rx));
  for (std::uint32_t i = 0; i < 7; ++i) {
    std::uint32_t value = 0;
    // Replies come low byte first, which on a little-endian host is the layout of the integer
    // itself.
    std::memcpy(&value, &rx[4 * i], 4);
    EXPECT_EQ(value, 0xA0B0C000 + i) << "read " << i;
  }
  EXPECT_EQ(rx.back(), RSP_SUCCESS);
  const auto packets = device->takeOut(0x01);
  ASSERT_EQ(packets.size(), 3u);
  // A packet has 64 - 6 = 58 bytes for items. Five writes take 50 and a sixth would make 60. Two
  // writes and six reads take 56, and one more read would make 62, so the last read travels alone.
  const unsigned items[] = {5, 8, 1};
  for (std::size_t p = 0; p < packets.size(); ++p) {
    EXPECT_LE(packets[p].size(), 64u);
    EXPECT_EQ(packets[p][CMD_INDEX_SEQ_CMD_CNT], items[p]);
    // The low length byte is enough, as no payload exceeds 58 bytes.
    EXPECT_EQ(packets[p][CMD_INDEX_SEQ_PAYLOAD_LO], packets[p].size() - 6);
  }
}

TEST_F(Board_Imp_Sequence_Test, RepliesAreCutAtSixtyFourBytesToo) {
  // Three 30-byte I2C reads and padding: the third read needs a packet of its own.
  const Bytes seq = sequence(
      [](Bytes& s) {
        // Two reads return 60 bytes plus the status, 61 in all; a third would make 91. The 20
        // waits bring the sequence to 75 bytes, because one of up to 64 would be sent as it is,
        // without any cutting.
        for (int i = 0; i < 3; ++i)
          s.insert(s.end(), {ITEM_ID_I2C_RD, 0x50, 30});
        for (int i = 0; i < 20; ++i)
          s.insert(s.end(), {ITEM_ID_WAIT, 0, 0});
      },
      23);
  Bytes rx(91);
  ASSERT_TRUE(run(seq, rx));
  for (const Bytes& packet : device->takeOut(0x01))
    EXPECT_LE(packet.size(), 64u);
}

TEST_F(Board_Imp_Sequence_Test, SequencesThatCannotBeCutAreRefusedBeforeAnythingIsSent) {
  // Seven writes and the header are 76 bytes already, so the sequence has to be cut and its items
  // must be parsed up to the one under test, which comes last.
  const auto long_with = [](const Bytes& item) {
    return sequence(
        [&](Bytes& s) {
          for (int i = 0; i < 7; ++i)
            mm_write(s, 0x10, 1);
          s.insert(s.end(), item.begin(), item.end());
        },
        8);
  };
  // 3 + 60 = 63 bytes; with the header that is 69, more than any packet holds, and an item can't
  // be split.
  Bytes large_write{ITEM_ID_I2C_WR, 0x50, 60};
  large_write.resize(63, 0);
  // One byte over the limit, with a command other than a sequence, so there are no item boundaries
  // to cut at.
  Bytes not_a_sequence(65, 0);
  not_a_sequence[0] = CMD_ID_FAST_SPI;
  const struct Case {
    const char* name;
    Bytes seq;
    // Reply length including the status byte. The memory read needs 4 + 1 and is given only 4.
    std::size_t rx;
  } cases[] = {
      {"port option read", long_with({ITEM_ID_PORT_FPGA_GET_OPTIONS, 0}), 3},
      {"DCM advance", long_with({ITEM_ID_DCM_ADV, 1, 0}), 1},
      {"DCM scan", long_with({ITEM_ID_DCM_SCAN, 0, 0, 0, 0, 0, 0, 0, 0}), 5},
      {"unknown item", long_with({0x40}), 1},
      {"item running past the end", long_with({ITEM_ID_MM_WR, 0, 1}), 1},
      {"item larger than a packet", long_with(large_write), 1},
      {"replies beyond the buffer", long_with({ITEM_ID_MM_RD, 0, 0, 0, 0, 0}), 4},
      {"not a sequence", not_a_sequence, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes rx(c.rx);
    EXPECT_FALSE(run(c.seq, rx));
    // The whole sequence is checked before the first packet goes out; otherwise the seven good
    // writes might already have taken effect.
    EXPECT_TRUE(device->takeOut(0x01).empty()) << "nothing was sent";
  }
}

TEST_F(Board_Imp_Sequence_Test, ShortSequencesGoUnchangedWhateverTheirItems) {
  // Exactly 64 bytes with a DCM scan: one packet, as it is.
  const Bytes seq = sequence(
      [](Bytes& s) {
        // The scan is refused when a sequence must be cut, but here 6 + 9 + 40 + 6 + 3 is exactly
        // 64, so no cut is needed.
        s.insert(s.end(), {ITEM_ID_DCM_SCAN, 0, 0, 0, 0, 0, 0, 0, 0});
        for (int i = 0; i < 4; ++i)
          mm_write(s, 0x20, 2);
        s.insert(s.end(), {ITEM_ID_PIN_SET, 4, ITEM_ID_PIN_SET, 5, ITEM_ID_PIN_SET, 6});
        s.insert(s.end(), {ITEM_ID_WAIT, 0, 0});
      },
      9);
  ASSERT_EQ(seq.size(), 64u);
  Bytes rx(5);
  EXPECT_TRUE(run(seq, rx));
  const auto packets = device->takeOut(0x01);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0], seq);
  // Even a sequence without data replies needs one byte for the status.
  Bytes none;
  EXPECT_FALSE(imp->execute_cmd_seq(0, 6, seq.data(), 0, none.data())) << "no room for the status byte";
}

TEST_F(Board_Imp_Sequence_Test, AFailedPacketEndsTheSequence) {
  // 146 bytes, which need three packets of 5, 5 and 4 writes; the first one meets the fault.
  const Bytes seq = sequence(
      [](Bytes& s) {
        for (std::uint32_t i = 0; i < 14; ++i)
          mm_write(s, i, i);
      },
      14);
  model->inject(Fault::failure, CMD_ID_SEQ);
  Bytes rx(1);
  EXPECT_FALSE(run(seq, rx));
  EXPECT_EQ(device->takeOut(0x01).size(), 1u) << "the second packet is not sent";
}

} // namespace
} // namespace kr::test

namespace kr::test {
namespace {

// Faults of the emulated board during the work above the driver: each ends
// the operation with its text, within the time-outs, and the next operation
// works again.
class Board_Imp_Fault_Test : public Board_Imp_Test {
protected:
  // Called from SetUp and not from the constructor, so a derived fixture's override takes effect.
  virtual Emulated_Capture_Board::Config config() const { return {}; }
  void SetUp() override {
    model = &installed.bus.add_board(config());
    imp = connect_through_manager();
    ASSERT_NE(imp, nullptr);
    std::int32_t status = 0;
    KrVersionNumber version{};
    // Opening the board and listing its DUTs come first, as the operations under test address DUT
    // 0.
    ASSERT_EQ(manager->open_board(0, "", &status, &version), 0);
    KrWord count = 0;
    char** names = nullptr;
    ASSERT_TRUE(manager->dut_list(0, &count, &names));
    ASSERT_EQ(count, 1u);
  }
  bool load_fpga() {
    KrVersionNumber version{};
    return imp->load_fpga(0, "", &version) == 0;
  }
  // Runs one capture from DUT info to end. It gives -1 when a step before the read fails, else the
  // result of the read; the text is in last_error().
  int capture() {
    KrDUTInfo info{};
    KrVersionNumber revision{};
    if (imp->read_dut_info(0, &info, &revision) != 0)
      return -1;
    Kr_Capture_Request request{};
    // The same 512 as the sample buffer below, so the read asks for exactly what was captured.
    request.TransferSize = 512;
    request.DataFormat = KrOffsetBinaryFormat;
    if (!imp->capture_start(0, &request))
      return -1;
    std::vector<std::int32_t> samples(512);
    std::uint32_t done = 0;
    const int result = imp->capture_read(0, 512, samples.data(), &done);
    // Called after a failed read too, so that the next capture starts from an ended one.
    imp->capture_end(0);
    return result;
  }

  Emulated_Capture_Board* model = nullptr;
  Board_Imp* imp = nullptr;
};

TEST_F(Board_Imp_Fault_Test, EachFaultEndsItsOperationWithItsText) {
  // A clean load and capture first, so that later failures can be put down to the injected faults.
  ASSERT_TRUE(load_fpga()) << imp->last_error();
  ASSERT_EQ(capture(), DLL_COMMAND_RET_OK) << imp->last_error();
  struct Case {
    Fault fault;
    int command;
    bool fpga; // the FPGA load meets the fault, else a capture
    const char* error;
  } cases[] = {
      {Fault::lost_status, CMD_ID_CAPTURE_INIT, false, "Board did not respond after configuring channels"},
      {Fault::wrong_status, CMD_ID_CAPTURE_INIT, false, "Board did not respond after configuring channels"},
      {Fault::failure, CMD_ID_FPGA_PROGRAM, true, "FPGA Configuration Failed"},
      {Fault::lost_status, CMD_ID_FPGA_CHECK_PROGRAM_DONE, true, "FPGA programming not successful"},
      {Fault::clock_failure, CMD_ID_CAPTURE_START, false, "DUT clock not detected by the firmware"},
      {Fault::short_read, CMD_ID_CAPTURE_SEND_DATA, false, "Could not read back all the data"},
      {Fault::wrong_status, CMD_ID_CAPTURE_SEND_DATA, false, "Board failed to collect samples."},
      {Fault::endless_ack, CMD_ID_CAPTURE_SEND_DATA, false, "Board failed to collect samples."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Armed before the operation; it strikes when the board gets the named command.
    model->inject(c.fault, c.command);
    const auto start = clock.ticks();
    if (c.fpga) {
      // The DUT goes and returns, so its FPGA needs its image again.
      model->set_dut_count(0);
      model->set_dut_count(1);
      EXPECT_FALSE(load_fpga());
    } else {
      EXPECT_NE(capture(), DLL_COMMAND_RET_OK);
    }
    // Compares only the beginning, so the driver may add details after the text.
    EXPECT_EQ(std::string(imp->last_error()).rfind(c.error, 0), 0u) << imp->last_error();
    EXPECT_LE(clock.ticks() - start, std::chrono::seconds(61)) << "within the time-outs";
    // Shows that the fault left nothing behind, and also puts the board back in the state the next
    // case starts from.
    ASSERT_TRUE(load_fpga()) << "the board works again: " << imp->last_error();
    ASSERT_EQ(capture(), DLL_COMMAND_RET_OK) << imp->last_error();
  }
}

TEST_F(Board_Imp_Fault_Test, PingFollowsTheBoardsPower) {
  EXPECT_EQ(imp->packet_size(), 0) << "a board with two pipes has no data pipe at index 2";
  // Ends with true, so the board is left powered. The raw one-byte exchange goes past the driver's
  // command layer and shows the status as the board sent it.
  for (bool powered : {false, true}) {
    model->set_powered(powered);
    const std::uint8_t ping = CMD_ID_PING;
    std::uint8_t status = 0;
    ASSERT_EQ(imp->bulk_write(1, 1, &ping), 1);
    ASSERT_EQ(imp->bulk_read(0, 1, &status), 1);
    EXPECT_EQ(status, powered ? RSP_POWER_STATE_ON : RSP_POWER_STATE_OFF);
  }
}

TEST_F(Board_Imp_Fault_Test, UnplugInAnyCommandFailsWithoutHanging) {
  ASSERT_TRUE(load_fpga()) << imp->last_error();
  // The device disappears in the middle of the capture's setup, so the driver has to notice by
  // itself, without a poll of the manager.
  model->inject(Fault::unplug, CMD_ID_CAPTURE_INIT);
  const auto start = clock.ticks();
  EXPECT_NE(capture(), DLL_COMMAND_RET_OK);
  EXPECT_LE(clock.ticks() - start, std::chrono::seconds(4));
  // Later operations on the lost device must fail as well, not wait for it.
  EXPECT_FALSE(load_fpga());
  manager->poll();
  // Either outcome is accepted: the entry is gone, or it stays without a board.
  EXPECT_TRUE(manager->boards().empty() || !manager->boards().at(0)->board) << "the map drops the failing board";
}

// A board of the first generation moves data on its own pipes and its
// commands in 64-byte pieces; the work above the driver is the same.
class Board_Imp_Legacy_Test : public Board_Imp_Fault_Test {
protected:
  // Only the emulated board changes; bring-up, load and capture are inherited. 0x2F07 & 0xDF00 is
  // 0x0F00, so the id doesn't mark a current board.
  Emulated_Capture_Board::Config config() const override {
    Emulated_Capture_Board::Config legacy;
    legacy.legacy = true;
    legacy.pid = 0x2F07;
    return legacy;
  }
};

TEST_F(Board_Imp_Legacy_Test, FpgaAndCaptureOnTheDataPipes) {
  EXPECT_TRUE(imp->IsLegacyBoard());
  // With data pipes present, index 2 exists and gives 512, where a two-pipe board reports 0.
  EXPECT_EQ(imp->packet_size(), 512);
  ASSERT_TRUE(load_fpga()) << imp->last_error();
  ASSERT_EQ(capture(), DLL_COMMAND_RET_OK) << imp->last_error();
  EXPECT_EQ(model->captures(), 1);
  EXPECT_FALSE(model->device()->takeOut(0x06).empty()) << "the FPGA image went on the data pipe";
}

} // namespace
} // namespace kr::test
