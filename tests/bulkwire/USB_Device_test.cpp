/*
 * Exercises USB_Device on an emulated board: opening and describing it, control and bulk
 * transfers, overlapped reads, and the texts left behind by failures. Most tests get their device
 * from the fixture, which plugs a board and lets Bulkwire enumerate it; they then queue data or
 * inject a fault on the emulated side, call the device, and compare the result with the board's
 * own records. Time runs on an emulated clock, so time-outs can be checked to the millisecond.
 * Error texts are read from the Bulkwire object that owns the device.
 */
#include "tests/support/EmulatedBus.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace kr::test {
namespace {

using namespace std::chrono_literals;

class UsbDeviceTest : public EmulatedBus {
protected:
  // Plugs a board with the given pipes and returns the object that enumeration made for it.
  // Enumeration already opens the device and records its pipes, so callers can transfer at once
  // without Init_Device. The object belongs to usb and must not be deleted. A test that needs the
  // board changed before its first opening has to do these steps itself.
  USB_Device* open(std::vector<UsbPipeInfo> pipes = boardPipes()) {
    board = plugBoard("emu:1", std::move(pipes));
    usb.Register_GUID(kBoardGuid);
    EXPECT_EQ(usb.Enumerate_Devices(), 1);
    return usb.Devices[0];
  }
  std::string error() const { return usb.Last_Error_Text(); }
  // Measures on the emulated clock, which is why the tests can demand exact durations such as 3000
  // ms without allowing for a tolerance.
  std::chrono::milliseconds elapsed(Clock::Ticks since) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.ticks() - since);
  }

  Bulkwire usb;
  std::shared_ptr<EmulatedUsbDevice> board;
};

// Counts upwards from first, so that shifted or swapped bytes show in a comparison: bytes(3, 9)
// gives 9, 10, 11. Values wrap after 255, so a 1024-byte block repeats its pattern four times.
std::vector<std::uint8_t> bytes(std::size_t count, std::uint8_t first = 0) {
  std::vector<std::uint8_t> data(count);
  for (std::size_t i = 0; i < count; ++i)
    data[i] = static_cast<std::uint8_t>(first + i);
  return data;
}

// --- Init_Device -----------------------------------------------------------

TEST_F(UsbDeviceTest, RecordsThePipesInTheDeviceOrder) {
  // Bit 7 of a pipe id gives the direction: 0x81 and 0x86 are IN pipes, 0x01 is an OUT pipe. The
  // ids are deliberately not in ascending order, so sorting them would be noticed.
  USB_Device* device =
      open({{UsbPipeType::Interrupt, 0x81, 8, 4}, {UsbPipeType::Bulk, 0x01, 64, 0}, {UsbPipeType::Bulk, 0x86, 512, 0}});
  ASSERT_EQ(device->EndPoints.size(), 3u);
  const EndPoint& interrupt = device->EndPoints[0];
  EXPECT_EQ(interrupt.PipeType, EndPoint::Interrupt);
  EXPECT_EQ(interrupt.PipeId, 0x81);
  EXPECT_EQ(interrupt.Direction, EndPoint::In);
  EXPECT_EQ(interrupt.MaximumPacketSize, 8);
  EXPECT_EQ(interrupt.Interval, 4);
  EXPECT_EQ(device->EndPoints[1].PipeType, EndPoint::Bulk);
  EXPECT_EQ(device->EndPoints[1].Direction, EndPoint::Out);
  EXPECT_EQ(device->EndPoints[2].PipeId, 0x86);
  EXPECT_EQ(device->EndPoints[2].MaximumPacketSize, 512);
}

struct DefaultPipeCase {
  const char* name;
  std::vector<UsbPipeInfo> pipes;
  // The pipe ids that transfers called without a pipe argument are expected to use.
  std::uint8_t in;
  std::uint8_t out;
};

TEST_F(UsbDeviceTest, TheFirstBulkPipeOfEachDirectionIsTheDefault) {
  // The last case shows that position decides, not the number: 0x86 wins over 0x82 because it
  // comes first, and the interrupt pipe ahead of it does not count although it is an IN pipe.
  const std::vector<DefaultPipeCase> cases{
      {"in first", {{UsbPipeType::Bulk, 0x82, 512, 0}, {UsbPipeType::Bulk, 0x01, 512, 0}}, 0x82, 0x01},
      {"out first", {{UsbPipeType::Bulk, 0x01, 512, 0}, {UsbPipeType::Bulk, 0x82, 512, 0}}, 0x82, 0x01},
      {"interrupt skipped",
       {{UsbPipeType::Interrupt, 0x81, 8, 1},
        {UsbPipeType::Bulk, 0x86, 512, 0},
        {UsbPipeType::Bulk, 0x02, 512, 0},
        {UsbPipeType::Bulk, 0x82, 512, 0},
        {UsbPipeType::Bulk, 0x04, 512, 0}},
       0x86,
       0x02},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own Bulkwire, closed at the end and its board unplugged, so that the next
    // case finds the path free and no defaults from the case before.
    Bulkwire own;
    own.Register_GUID(kBoardGuid);
    auto device = bus.plug(EmulatedUsbDescription::make("emu:defaults", kBoardVendor, kBoardProduct, 1, c.pipes));
    ASSERT_EQ(own.Enumerate_Devices(), 1);
    std::uint8_t sent[4] = {1, 2, 3, 4};
    unsigned long moved = 0;
    // No pipe is named here or in the read below. The written packet is looked for on the expected
    // OUT pipe and the read data is queued on the expected IN pipe alone, so a wrong default
    // leaves one of the two checks without data.
    ASSERT_TRUE(own.Devices[0]->Bulk_Write(sent, 4, &moved));
    EXPECT_EQ(device->takeOut(c.out).size(), 1u);
    device->queueIn(c.in, bytes(4));
    std::uint8_t got[4];
    EXPECT_TRUE(own.Devices[0]->Bulk_Read(got, 4, &moved)) << own.Last_Error_Text();
    own.Close();
    bus.unplug("emu:defaults");
  }
}

TEST_F(UsbDeviceTest, ADeviceInAFreedSlotGetsItsOwnDefaultPipes) {
  open();
  bus.unplug("emu:1");
  ASSERT_EQ(usb.Enumerate_Devices(), 0);
  // The first board used 0x82 and 0x01, and this one has neither. A write through a default
  // remembered from the earlier board would therefore fail.
  auto other = bus.plug(EmulatedUsbDescription::make(
      "emu:2", kBoardVendor, kBoardProduct, 1, {{UsbPipeType::Bulk, 0x86, 512, 0}, {UsbPipeType::Bulk, 0x02, 512, 0}}));
  ASSERT_EQ(usb.Enumerate_Devices(), 1);
  std::uint8_t byte = 5;
  unsigned long moved = 0;
  EXPECT_TRUE(usb.Devices[0]->Bulk_Write(&byte, 1, &moved)) << error();
  EXPECT_EQ(other->takeOut(0x02).size(), 1u);
}

TEST_F(UsbDeviceTest, APipeThatIsNeitherBulkNorInterruptFailsInit) {
  USB_Device* device = open({{UsbPipeType::Bulk, 0x82, 512, 0},
                             {UsbPipeType::Isochronous, 0x83, 1024, 1},
                             {UsbPipeType::Bulk, 0x01, 512, 0}});
  // Enumeration counted the device in spite of the isochronous pipe, so the failure is taken from
  // Init_Device itself. Recording stops at the unsupported pipe: 0x82 before it is kept, 0x01
  // after it is not reached.
  EXPECT_FALSE(device->Init_Device());
  EXPECT_EQ(error(), "Init_Device/QueryPipe: 22 pipe 0x83 is neither bulk nor interrupt");
  ASSERT_EQ(device->EndPoints.size(), 1u) << "the pipes before it stay recorded";
  EXPECT_EQ(device->EndPoints[0].PipeId, 0x82);
}

TEST_F(UsbDeviceTest, RecordsSixteenPipesAtMost) {
  std::vector<UsbPipeInfo> pipes;
  // Builds 17 different ids, one more than can be recorded. An endpoint number has four bits, so i
  // from 1 to 15 gives IN pipes 0x81 to 0x8F, and 16 and 17 become OUT pipes 0x01 and 0x02.
  for (std::uint8_t i = 1; i <= 17; ++i)
    pipes.push_back({UsbPipeType::Bulk, static_cast<std::uint8_t>(i <= 15 ? 0x80 | i : i - 15), 512, 0});
  USB_Device* device = open(pipes);
  EXPECT_FALSE(device->Init_Device());
  EXPECT_EQ(device->EndPoints.size(), USB_Device::MaxEndPoints);
  EXPECT_EQ(error(), "Init_Device/QueryPipe: 22 interface 0 has more than 16 pipes");
}

TEST_F(UsbDeviceTest, ABoardWithoutFirmwareHasNoPipes) {
  USB_Device* device = open({});
  // An interface without pipes is a valid state and not an error; the ids from the device
  // descriptor are read all the same.
  EXPECT_TRUE(device->Init_Device());
  EXPECT_TRUE(device->EndPoints.empty());
  EXPECT_EQ(device->VID, kBoardVendor);
}

TEST_F(UsbDeviceTest, ADeviceThatCannotBeOpenedFailsInitWithTheReason) {
  // The fixture's open() is not used because the refusal has to be in place before enumeration
  // first tries the device.
  board = plugBoard("emu:1");
  board->refuseOpen(UsbError::of(EACCES));
  usb.Register_GUID(kBoardGuid);
  ASSERT_EQ(usb.Enumerate_Devices(), 1) << "a present device is listed even when it cannot be opened";
  EXPECT_FALSE(usb.Devices[0]->Init_Device());
  EXPECT_EQ(error(), "Init_Device/CreateFile: 13 no permission to open the device (see \"USB access\" in the README)");
  // An empty error lifts the refusal, after which the same object can be opened without another
  // enumeration.
  board->refuseOpen({});
  EXPECT_TRUE(usb.Devices[0]->Init_Device());
}

TEST_F(UsbDeviceTest, FreeClosesTheDeviceAndInitOpensItAgain) {
  USB_Device* device = open();
  ASSERT_FALSE(device->Manufacturer.empty());
  // Freeing closes the device and empties what was read from it, but the object stays usable: a
  // later Init_Device opens the same device and fills it again.
  EXPECT_TRUE(device->Free_Device());
  EXPECT_EQ(board->openHandles(), 0);
  EXPECT_FALSE(board->claimed());
  EXPECT_TRUE(device->EndPoints.empty());
  EXPECT_TRUE(device->Manufacturer.empty());
  std::uint8_t byte = 0;
  unsigned long moved = 0;
  EXPECT_FALSE(device->Bulk_Write(0x01, &byte, 1, &moved));
  EXPECT_EQ(error(), "Bulk_Write: 19 the device is not open");
  EXPECT_TRUE(device->Init_Device());
  EXPECT_EQ(board->openHandles(), 1);
  // A reset that opened without closing first would leave 2 handles, and one that recorded pipes
  // without clearing the old ones would leave 4 of them.
  EXPECT_TRUE(device->Reset_Device());
  EXPECT_EQ(board->openHandles(), 1);
  EXPECT_EQ(device->EndPoints.size(), 2u);
}

// --- Control transfers -----------------------------------------------------

struct RequestTypeCase {
  CTL_DIR_TYPE direction;
  CTL_REQ_TYPE type;
  CTL_TARGET_TYPE recipient;
  std::uint8_t expected;
};

TEST_F(UsbDeviceTest, PacksTheRequestTypeByte) {
  USB_Device* device = open();
  // The byte holds the direction in bit 7, the request type in bits 5 and 6 and the recipient in
  // the low bits. Device to host (0x80) plus class (0x20) plus endpoint (0x02) gives 0xA2.
  const std::vector<RequestTypeCase> cases{
      {CTL_DIR_DEVICE_TO_HOST, CTL_REQ_VENDOR, CTL_TARGET_DEVICE, 0xC0},
      {CTL_DIR_HOST_TO_DEVICE, CTL_REQ_VENDOR, CTL_TARGET_INTERFACE, 0x41},
      {CTL_DIR_HOST_TO_DEVICE, CTL_REQ_STANDARD, CTL_TARGET_DEVICE, 0x00},
      {CTL_DIR_DEVICE_TO_HOST, CTL_REQ_CLASS, CTL_TARGET_ENDPOINT, 0xA2},
      {CTL_DIR_HOST_TO_DEVICE, CTL_REQ_CLASS, CTL_TARGET_OTHER, 0x23},
  };
  for (const auto& c : cases) {
    // The answer is registered under the expected byte only, so a wrongly packed request would
    // meet a stall and the call would fail.
    board->onControl(c.expected, 0x51, [](const UsbSetupPacket& setup, std::uint8_t*) {
      return UsbTransferResult{setup.length, {}};
    });
    std::uint8_t data[2] = {7, 8};
    unsigned long moved = 0;
    EXPECT_TRUE(device->Control_Transfer(c.direction, c.type, c.recipient, 0x51, 3, 4, 2, data, 2, &moved));
    EXPECT_EQ(moved, 2u);
    EXPECT_EQ(board->controlLog().back().setup.requestType, c.expected);
  }
}

TEST_F(UsbDeviceTest, TheFirmwareDownloadPutsValueAndIndexInTheirPlaces) {
  USB_Device* device = open();
  board->onControl(0x40, 0xA0, [](const UsbSetupPacket& setup, std::uint8_t*) {
    return UsbTransferResult{setup.length, {}};
  });
  auto image = bytes(1024, 0x30);
  unsigned long moved = 0;
  // index (fifth argument) then value (sixth), as the board library passes an address split in two
  ASSERT_TRUE(device->Control_Transfer(CTL_DIR_HOST_TO_DEVICE, CTL_REQ_VENDOR, CTL_TARGET_DEVICE, 0xA0, 0x3400, 0x0001,
                                       1024, image.data(), 1024, &moved));
  EXPECT_EQ(moved, 1024u);
  const auto record = board->controlLog().back();
  EXPECT_EQ(record.setup.requestType, 0x40);
  EXPECT_EQ(record.setup.request, 0xA0);
  // The handler accepts whatever value and index arrive, so swapping the two would still move 1024
  // bytes and return true. These two checks are what catches it.
  EXPECT_EQ(record.setup.value, 0x0001);
  EXPECT_EQ(record.setup.index, 0x3400);
  EXPECT_EQ(record.setup.length, 1024);
  EXPECT_EQ(record.data, image);
}

TEST_F(UsbDeviceTest, ARequestWithoutDataCarriesOneZeroByte) {
  USB_Device* device = open();
  board->onControl(0x40, 0xA0, [](const UsbSetupPacket& setup, std::uint8_t*) {
    return UsbTransferResult{setup.length, {}};
  });
  for (std::uint8_t* data : {static_cast<std::uint8_t*>(nullptr), bytes(4).data()}) {
    // A start value that no transfer here would produce, so an untouched count can be told from a
    // written 0 or 1.
    unsigned long moved = 777;
    ASSERT_TRUE(device->Control_Transfer(CTL_DIR_HOST_TO_DEVICE, CTL_REQ_VENDOR, CTL_TARGET_DEVICE, 0xA0, 0, 0xE600, 0,
                                         data, 0, &moved));
    EXPECT_EQ(moved, 777u) << "the count is not written";
    const auto record = board->controlLog().back();
    // A request of length 0 goes out with length 1 and a single zero byte. The caller's count does
    // not reflect that byte, so it says nothing after such a request.
    EXPECT_EQ(record.setup.length, 1);
    EXPECT_EQ(record.data, std::vector<std::uint8_t>{0});
  }
}

TEST_F(UsbDeviceTest, EveryControlTransferEnds) {
  USB_Device* device = open();
  // So far the log holds the requests that enumeration made to describe the board, and these must
  // run under the same limit as a caller's own transfers.
  for (const auto& record : board->controlLog())
    EXPECT_EQ(record.timeout, 5000ms);
  // Pipe 0 is the control endpoint.
  board->injectFault(0, {UsbFault::Kind::Timeout});
  const auto start = clock.ticks();
  std::uint8_t data[4];
  unsigned long moved = 0;
  EXPECT_FALSE(device->Control_Transfer(CTL_DIR_DEVICE_TO_HOST, CTL_REQ_VENDOR, CTL_TARGET_DEVICE, 0xB0, 0, 0, 4, data,
                                        4, &moved));
  EXPECT_EQ(elapsed(start), 5000ms);
  EXPECT_EQ(error(), "Control_Transfer/00: 110 the transfer timed out");
}

TEST_F(UsbDeviceTest, ControlFailuresLeaveTheirText) {
  USB_Device* device = open();
  const auto sent = board->controlLog().size();
  std::uint8_t data[4];
  unsigned long moved = 0;
  EXPECT_FALSE(device->Control_Transfer(CTL_DIR_DEVICE_TO_HOST, CTL_REQ_VENDOR, CTL_TARGET_DEVICE, 0xB0, 0, 0, 8, data,
                                        4, &moved));
  EXPECT_EQ(error(), "Control_Transfer/00: 22 the setup packet asks for 8 bytes but the buffer holds 4");
  EXPECT_EQ(board->controlLog().size(), sent) << "a request larger than its buffer is never sent";
  // Nothing was registered to answer request 0xB0, so the emulated board stalls it; 32 is EPIPE.
  EXPECT_FALSE(device->Control_Transfer(CTL_DIR_DEVICE_TO_HOST, CTL_REQ_VENDOR, CTL_TARGET_DEVICE, 0xB0, 0, 0, 4, data,
                                        4, &moved));
  EXPECT_EQ(error(), "Control_Transfer/00: 32 the endpoint stalled");
}

// --- Bulk transfers --------------------------------------------------------

TEST_F(UsbDeviceTest, BulkTransfersMoveTheCallersBytes) {
  USB_Device* device = open();
  auto sent = bytes(100, 1);
  unsigned long moved = 0;
  ASSERT_TRUE(device->Bulk_Transfer(0x01, false, sent.data(), 100, &moved));
  EXPECT_EQ(moved, 100u);
  // A single entry equal to the sent bytes shows that the 100 bytes went out as one transfer and
  // were not split.
  EXPECT_EQ(board->takeOut(0x01), std::vector<std::vector<std::uint8_t>>{sent});
  board->queueIn(0x82, bytes(100, 9));
  std::vector<std::uint8_t> got(100);
  ASSERT_TRUE(device->Bulk_Transfer(0x82, true, got.data(), 100, &moved));
  EXPECT_EQ(got, bytes(100, 9));
}

TEST_F(UsbDeviceTest, DataThatComesLateIsWaitedForUpToThePipeTimeout) {
  USB_Device* device = open();
  board->queueIn(0x82, bytes(8), 1200ms);
  std::uint8_t got[8];
  unsigned long moved = 0;
  auto start = clock.ticks();
  EXPECT_TRUE(device->Bulk_Read(0x82, got, 8, &moved));
  EXPECT_EQ(elapsed(start), 1200ms);
  start = clock.ticks();
  // The queue is empty now, so this read waits for the full limit of 3000 ms before it gives up.
  EXPECT_FALSE(device->Bulk_Read(0x82, got, 8, &moved));
  EXPECT_EQ(elapsed(start), 3000ms);
  EXPECT_EQ(error(), "Bulk_Read: 110 the transfer timed out on pipe 0x82");
}

struct BulkFaultCase {
  const char* name;
  std::uint8_t pipe;
  UsbFault fault;
  // The byte count the call must report although it fails.
  std::size_t moved;
  std::string text;
};

TEST_F(UsbDeviceTest, EachBulkFaultFailsWithItsText) {
  // Faults that strike part way still report what was moved, 36, 10 or 64 bytes here, so a count
  // above 0 does not mean success. A short packet is a failure too, even though its bytes arrived.
  const std::vector<BulkFaultCase> cases{
      {"read time-out", 0x82, {UsbFault::Kind::Timeout}, 0, "Bulk_Read: 110 the transfer timed out on pipe 0x82"},
      {"read stall", 0x82, {UsbFault::Kind::Stall}, 0, "Bulk_Read: 32 the endpoint stalled on pipe 0x82"},
      {"short packet",
       0x82,
       {UsbFault::Kind::ShortPacket, 36},
       36,
       "Bulk_Read: 5 short packet: 36 of 100 bytes on pipe 0x82"},
      {"read disconnect",
       0x82,
       {UsbFault::Kind::Disconnect, 10},
       10,
       "Bulk_Read: 19 the device was disconnected on pipe 0x82"},
      {"write time-out", 0x01, {UsbFault::Kind::Timeout}, 0, "Bulk_Write: 110 the transfer timed out on pipe 0x01"},
      {"write stall", 0x01, {UsbFault::Kind::Stall}, 0, "Bulk_Write: 32 the endpoint stalled on pipe 0x01"},
      {"write disconnect",
       0x01,
       {UsbFault::Kind::Disconnect, 64},
       64,
       "Bulk_Write: 19 the device was disconnected on pipe 0x01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bulkwire own;
    own.Register_GUID(kBoardGuid);
    auto device = plugBoard("emu:fault");
    ASSERT_EQ(own.Enumerate_Devices(), 1);
    // Enough data for the whole read, so that it would succeed without the injected fault.
    device->queueIn(0x82, bytes(100));
    device->injectFault(c.pipe, c.fault);
    std::vector<std::uint8_t> buffer(100);
    // No case expects 999, so a result of 0 proves that the failing call wrote the count.
    unsigned long moved = 999;
    EXPECT_FALSE(own.Devices[0]->Bulk_Transfer(c.pipe, (c.pipe & 0x80) != 0, buffer.data(), 100, &moved));
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(std::string(own.Last_Error_Text()), c.text);
    own.Close();
    bus.unplug("emu:fault");
  }
}

TEST_F(UsbDeviceTest, AStallIsClearedAndTheNextTransferSucceeds) {
  USB_Device* device = open();
  board->injectFault(0x82, {UsbFault::Kind::Stall});
  board->queueIn(0x82, bytes(16));
  std::uint8_t got[16];
  unsigned long moved = 0;
  ASSERT_FALSE(device->Bulk_Read(0x82, got, 16, &moved));
  // The failed read has already cleared the halt by the time it returns, so a caller can simply
  // try again. A halt left in place would make the next read fail as well.
  EXPECT_FALSE(board->halted(0x82));
  EXPECT_TRUE(device->Bulk_Read(0x82, got, 16, &moved)) << error();
  EXPECT_EQ(moved, 16u);
}

TEST_F(UsbDeviceTest, ADeviceGoneMidTransferLeavesNothingOpen) {
  USB_Device* device = open();
  board->injectFault(0x82, {UsbFault::Kind::Disconnect, 4});
  std::uint8_t got[16];
  unsigned long moved = 0;
  EXPECT_FALSE(device->Bulk_Read(0x82, got, 16, &moved));
  // The first read loses the device after 4 bytes; the second starts with the device already gone
  // and has to fail as well.
  EXPECT_FALSE(device->Bulk_Read(0x82, got, 16, &moved));
  EXPECT_EQ(usb.Enumerate_Devices(), 0);
  EXPECT_EQ(board->openHandles(), 0);
  // The same board returns under its old path. Enumerating is enough to make the device usable
  // again: the read at the end works without a call to Init_Device.
  bus.plug(board);
  ASSERT_EQ(usb.Enumerate_Devices(), 1);
  EXPECT_EQ(usb.Devices[0], device) << "back in its slot, under the same object";
  board->queueIn(0x82, bytes(16));
  EXPECT_TRUE(device->Bulk_Read(0x82, got, 16, &moved)) << error();
}

TEST_F(UsbDeviceTest, APipeOfTheWrongDirectionIsRefused) {
  USB_Device* device = open();
  std::uint8_t data[4] = {};
  unsigned long moved = 0;
  // Direction follows from bit 7 of the pipe id: 0x01 has it clear and cannot be read, 0x82 has it
  // set and cannot be written.
  EXPECT_FALSE(device->Bulk_Read(0x01, data, 4, &moved));
  EXPECT_EQ(error(), "Bulk_Read: 22 pipe 0x01 is not an IN pipe");
  EXPECT_FALSE(device->Bulk_Write(0x82, data, 4, &moved));
  EXPECT_EQ(error(), "Bulk_Write: 22 pipe 0x82 is not an OUT pipe");
  EXPECT_TRUE(board->takeOut(0x01).empty());
  EXPECT_FALSE(device->Bulk_Read(0x82, nullptr, 4, &moved));
  EXPECT_EQ(error(), "Bulk_Read: 22 no buffer");
}

// --- Overlapped reads ------------------------------------------------------

TEST_F(UsbDeviceTest, AnOverlappedReadIsPendingThenDone) {
  USB_Device* device = open();
  std::uint8_t got[64] = {};
  unsigned long moved = 0;
  UsbOverlapped overlapped;
  // With an overlapped argument the read returns at once. False together with EINPROGRESS means
  // started, not failed, so callers have to look at the error code. The result is collected with
  // Get_Read_Result, and the buffer and the overlapped object must stay alive until then.
  EXPECT_FALSE(device->Bulk_Read(0x82, got, 64, &moved, &overlapped));
  EXPECT_EQ(usb.Last_Error_Code(), static_cast<unsigned long>(EINPROGRESS));
  EXPECT_FALSE(device->Get_Read_Result(0x82, &moved, &overlapped));
  EXPECT_EQ(error(), "Get_Read_Result: 115 the read is still pending: pipe 0x82");
  // The data is queued after the read began and falls due 2000 ms from now. At 1999 ms the read is
  // still pending; one more millisecond completes it.
  board->queueIn(0x82, bytes(64, 5), 2000ms);
  clock.advance(1999ms);
  EXPECT_FALSE(device->Get_Read_Result(0x82, &moved, &overlapped));
  clock.advance(1ms);
  EXPECT_TRUE(device->Get_Read_Result(0x82, &moved, &overlapped)) << error();
  EXPECT_EQ(moved, 64u);
  EXPECT_EQ(std::vector<std::uint8_t>(got, got + 64), bytes(64, 5));
}

TEST_F(UsbDeviceTest, AReadThatCompletesTooLateTimesOutAndLeavesItsDataForTheNext) {
  USB_Device* device = open();
  // The data falls due at 4000 ms, beyond the 3000 ms limit. The first read ends at 3000 ms
  // without consuming anything; the second starts there and receives the bytes 1000 ms later, well
  // within its own limit.
  board->queueIn(0x82, bytes(8, 1), 4000ms);
  std::uint8_t got[8];
  unsigned long moved = 0;
  UsbOverlapped overlapped;
  device->Bulk_Read(0x82, got, 8, &moved, &overlapped);
  clock.advance(3000ms);
  EXPECT_FALSE(device->Get_Read_Result(0x82, &moved, &overlapped));
  EXPECT_EQ(error(), "Get_Read_Result: 110 the transfer timed out on pipe 0x82");
  device->Bulk_Read(0x82, got, 8, &moved, &overlapped);
  clock.advance(1000ms);
  EXPECT_TRUE(device->Get_Read_Result(0x82, &moved, &overlapped));
}

TEST_F(UsbDeviceTest, AnOverlappedReadEndsWhenItsDeviceGoesOrCloses) {
  USB_Device* device = open();
  std::uint8_t got[8];
  unsigned long moved = 0;
  UsbOverlapped overlapped;
  device->Bulk_Read(0x82, got, 8, &moved, &overlapped);
  // Closing the device ends the pending read, yet its outcome can still be collected: 125, which
  // is ECANCELED. The same overlapped object then serves the next read.
  device->Free_Device();
  EXPECT_FALSE(device->Get_Read_Result(0x82, &moved, &overlapped));
  EXPECT_EQ(error(), "Get_Read_Result: 125 the transfer was cancelled: the device was closed on pipe 0x82");

  ASSERT_TRUE(device->Init_Device());
  device->Bulk_Read(0x82, got, 8, &moved, &overlapped);
  // Here the device vanishes instead of being closed, so the result is 19, ENODEV. No enumeration
  // is needed for the read to notice it.
  bus.unplug("emu:1");
  EXPECT_FALSE(device->Get_Read_Result(0x82, &moved, &overlapped));
  EXPECT_EQ(error(), "Get_Read_Result: 19 the device was disconnected on pipe 0x82");
}

TEST_F(UsbDeviceTest, AStallOnAnOverlappedReadIsCleared) {
  USB_Device* device = open();
  board->injectFault(0x82, {UsbFault::Kind::Stall});
  std::uint8_t got[8];
  unsigned long moved = 0;
  UsbOverlapped overlapped;
  device->Bulk_Read(0x82, got, 8, &moved, &overlapped);
  // The stall is reported when the result is collected, and after that the endpoint is no longer
  // halted.
  EXPECT_FALSE(device->Get_Read_Result(0x82, &moved, &overlapped));
  EXPECT_EQ(error(), "Get_Read_Result: 32 the endpoint stalled on pipe 0x82");
  EXPECT_FALSE(board->halted(0x82));
  // Without an overlapped object there is no read to ask about, which counts as a bad argument and
  // not as a pending read.
  EXPECT_FALSE(device->Get_Read_Result(0x82, &moved, nullptr));
  EXPECT_EQ(error(), "Get_Read_Result: 22 no read was started");
}

// --- Descriptors -----------------------------------------------------------

struct StringCase {
  const char* name;
  std::vector<std::uint8_t> descriptor;
  std::string text;
};

TEST_F(UsbDeviceTest, StringDescriptorsBecomeEightBitText) {
  // A string descriptor is a length byte, the type 3 and then 16-bit units, low byte first. Only
  // the low byte of each unit is kept, so U+0141 becomes 0x41, the letter A. Five bytes hold one
  // whole unit and half of another, which is dropped. The u16string with an embedded zero is given
  // its length, as it would otherwise end at that zero.
  const std::vector<StringCase> cases{
      {"plain", EmulatedUsbDescription::stringDescriptor(u"Kestrion"), "Kestrion"},
      {"odd length drops the half unit", {5, 3, 'A', 0, 'B'}, "A"},
      {"high byte lost", EmulatedUsbDescription::stringDescriptor(u"\u0141x"), "Ax"},
      {"zero unit ends the text", EmulatedUsbDescription::stringDescriptor(std::u16string(u"A\0B", 3)), "A"},
      {"too short", {1}, ""},
      {"header only", {2, 3}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto description = EmulatedUsbDescription::make("emu:strings", kBoardVendor, kBoardProduct, 1, boardPipes());
    // Index 1 is the manufacturer string. Enumeration reads it, so the converted text can be
    // checked without a further call.
    description.strings[1] = c.descriptor;
    bus.plug(std::move(description));
    Bulkwire own;
    own.Register_GUID(kBoardGuid);
    ASSERT_EQ(own.Enumerate_Devices(), 1);
    EXPECT_EQ(own.Devices[0]->Manufacturer, c.text);
    own.Close();
    bus.unplug("emu:strings");
  }
}

TEST_F(UsbDeviceTest, ReadsProductAndSerialOnlyAfterAManufacturer) {
  auto description = EmulatedUsbDescription::make("emu:1", kBoardVendor, kBoardProduct, 1, boardPipes());
  // With string 1 missing, the request for it stalls, and the two strings after it must not be
  // asked for.
  description.strings.erase(1);
  board = bus.plug(std::move(description));
  usb.Register_GUID(kBoardGuid);
  ASSERT_EQ(usb.Enumerate_Devices(), 1);
  USB_Device* device = usb.Devices[0];
  EXPECT_EQ(device->Manufacturer, "");
  EXPECT_EQ(device->Product, "");
  EXPECT_EQ(device->SerialNumber, "");
  // The high byte of the value is the descriptor type, 3 for a string, and the low byte is the
  // index: 0x0302 and 0x0303 would be the requests for product and serial number.
  for (const auto& record : board->controlLog())
    EXPECT_TRUE(record.setup.value != 0x0302 && record.setup.value != 0x0303) << std::hex << record.setup.value;
  EXPECT_EQ(error(), "Get_Device_Details/GetDescriptor Mfg: 32 the endpoint stalled");

  Bulkwire other;
  auto full = plugBoard("emu:2");
  other.Register_GUID(kBoardGuid);
  // Only emu:2 is found, because emu:1 is still held by the fixture's own object.
  ASSERT_EQ(other.Enumerate_Devices(), 1);
  EXPECT_EQ(other.Devices[0]->Manufacturer, "Kestrion");
  EXPECT_EQ(other.Devices[0]->Product, "Emulated capture board");
  EXPECT_EQ(other.Devices[0]->SerialNumber, "0001");
  EXPECT_EQ(other.Devices[0]->bcdUSB, 0x0200u);
}

TEST_F(UsbDeviceTest, AShortDeviceDescriptorLeavesTheIdsZero) {
  auto description = EmulatedUsbDescription::make("emu:1", kBoardVendor, kBoardProduct, 1, boardPipes());
  // A complete device descriptor has 18 bytes. The first 12 do contain the vendor and product ids,
  // at offsets 8 to 11, but a short descriptor is refused as a whole, so these stay 0 too.
  description.deviceDescriptor.resize(12);
  board = bus.plug(std::move(description));
  usb.Register_GUID(kBoardGuid);
  ASSERT_EQ(usb.Enumerate_Devices(), 1);
  EXPECT_EQ(usb.Devices[0]->VID, 0u);
  EXPECT_EQ(usb.Devices[0]->PID, 0u);
  EXPECT_EQ(usb.Devices[0]->bcdUSB, 0u);
  EXPECT_EQ(usb.Devices[0]->bcdDevice, 0u);
  EXPECT_EQ(error(), "Get_Device_Details/GetDescriptor 0: 5 the device descriptor is too short");
}

TEST_F(UsbDeviceTest, ReportsTheLibraryVersion) {
  USB_Device device;
  unsigned char buffer[64];
  // The version text has 7 characters and needs 8 bytes with its terminator. So 8 is the smallest
  // length accepted, while 7, 0 and -1 are refused and leave the buffer as it was.
  for (int length : {8, 64}) {
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_TRUE(device.Get_DllVersion(buffer, length));
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "2.0.0.1");
  }
  std::memset(buffer, 'x', sizeof buffer);
  for (int length : {7, 0, -1})
    EXPECT_FALSE(device.Get_DllVersion(buffer, length));
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_FALSE(device.Get_DllVersion(nullptr, 8));
}

TEST_F(UsbDeviceTest, ADeviceWithoutSlotFailsEverythingQuietly) {
  // An object built on its own has no slot in any Bulkwire. Opening and transferring fail, while
  // Get_Device_Details and Free_Device return true because they have nothing to do, and the path
  // is an empty text that can still be read.
  USB_Device device;
  EXPECT_FALSE(device.Init_Device());
  EXPECT_TRUE(device.Get_Device_Details());
  EXPECT_STREQ(device.Device_Path(), "");
  EXPECT_EQ(device.Enumerate_Devices(), 0);
  unsigned long moved = 0;
  std::uint8_t byte = 0;
  EXPECT_FALSE(device.Bulk_Write(&byte, 1, &moved));
  EXPECT_TRUE(device.Free_Device());
}

} // namespace
} // namespace kr::test
