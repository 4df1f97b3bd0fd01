// The emulated USB capture board end to end: the built library loaded by full
// path finds the board on the emulated bus installed behind the USB library,
// loads its CPU code and FPGA, reaches its registers and captures from it.
#include "tests/krdll/boards/Krdll_Library.h"

#include "krdll/api/cmd_def.h"
#include "tests/support/InstalledEmulatedBoardBus.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using kr::test::Krdll_Library;
using kr::test::Library_Folder;
using Fault = Emulated_Capture_Board::Fault;

// The library reports changes while the test thread waits, hence the atomic. It is global because
// the callback is a plain function without a context argument.
std::atomic<int> hardware_changes{0};

KrBool dll_event(Kr_Dll_Event_Param* event) {
  if (event->id == KR_DLL_EVENT_HW_CHANGE)
    ++hardware_changes;
  return 1;
}

// Member order matters. The bus must exist before the board is added to it, and since members are
// destroyed in reverse, the library and its folder go before the bus they use.
class Emulated_Board_Krdll : public testing::Test {
protected:
  Emulated_Board_Krdll() : model(installed.bus.add_board()) {
    // The counter outlives the fixture, so it is cleared before the library starts and can report
    // anything.
    hardware_changes = 0;
    folder.start(library);
    library.KrBoardConfigureDllEventCallback(dll_event);
  }

  std::string last_error() {
    char* text = nullptr;
    library.KrBoardReadLastError(0, &text);
    // A null text becomes an empty string, as std::string cannot be built from null.
    return text ? text : "";
  }
  std::vector<std::string> enumerate_boards() {
    KrWord count = 0;
    char** names = nullptr;
    KrVersionNumber version{};
    EXPECT_EQ(library.KrBoardEnum(&count, &names, &version), 1u);
    // The braces select the iterator-range constructor, which copies the names out of the
    // library's array. A count of 0 gives an empty list, even with a null array.
    return {names, names + count};
  }
  std::vector<std::string> enumerate_duts() {
    KrWord count = 0;
    char** names = nullptr;
    EXPECT_EQ(library.KrBoardDUTEnum(0, &count, &names), 1u) << last_error();
    return {names, names + count};
  }
  // The board library polls its boards on its own; a change shows within a
  // few of its polls.
  bool wait_for_change(int seen) {
    // Waits up to about five seconds, 500 rounds of 10 ms. The caller must take its count before
    // causing the change, or a fast event would already be included in it and never be noticed.
    for (int i = 0; i < 500 && hardware_changes <= seen; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return hardware_changes > seen;
  }
  // One capture of `size` samples in the binary format; the library's result.
  KrBool capture(std::vector<std::uint32_t>& samples) {
    Kr_Capture_Request request{};
    // The vector's size sets the transfer length, so the buffer holds exactly what is requested.
    request.TransferSize = static_cast<KrWord>(samples.size());
    request.ChannelDataIndex = 0;
    request.DataFormat = KrOffsetBinaryFormat;
    KrDUTInfo info{};
    KrVersionNumber revision{};
    if (library.KrBoardReadDUTInfo(0, 0, &info, &revision) != 1 ||
        library.KrBoardWriteCaptureStart(0, 0, &request) != 1)
      return 0;
    std::uint32_t done = 0;
    const KrBool read = library.KrBoardReadCaptureData(0, 0, samples.data(), request.TransferSize, &done);
    // Once started, the capture is ended even when reading failed. Both results are stored first
    // because joining the calls with && would skip the end after a failed read.
    const KrBool ended = library.KrBoardWriteCaptureEnd(0, 0);
    return read && ended;
  }

  kr::test::ManualClock clock;
  kr::test::InstalledEmulatedBoardBus installed;
  Emulated_Capture_Board& model;
  Krdll_Library library;
  Library_Folder folder;
};

// Follows the order a host uses: enumerate, open, list the DUTs, load the FPGA, then access
// registers and capture. A failure in one of these steps stops the test, since the later ones
// build on it.
TEST_F(Emulated_Board_Krdll, BareBoardToCaptureAndBack) {
  ASSERT_EQ(enumerate_boards(), std::vector<std::string>{"Emulated capture board"}) << folder.log();
  EXPECT_TRUE(model.running()) << "the CPU code went down and the board came back";
  EXPECT_EQ(model.downloads(), 1);

  std::int32_t status = 0;
  KrVersionNumber firmware{};
  ASSERT_EQ(library.KrBoardOpen(0, nullptr, &status, &firmware), 1u) << last_error();
  // The same release in two forms: high byte 1 and low byte 4 here, major 1 and minor 4 in the
  // version.
  EXPECT_EQ(status, 0x0104) << "the release the running firmware reports";
  EXPECT_EQ(firmware.Major, 1u);
  EXPECT_EQ(firmware.Minor, 4u);
  EXPECT_EQ(firmware.Build, 2u);
  ASSERT_EQ(enumerate_duts(), std::vector<std::string>{"Simulated"});

  KrVersionNumber fpga{};
  ASSERT_EQ(library.KrBoardLoadFPGA(0, 0, nullptr, &fpga), 1u) << last_error();
  EXPECT_TRUE(model.fpga_configured());
  EXPECT_EQ(fpga.Major, 2u);
  EXPECT_EQ(fpga.Minor, 1u);

  // One row per access path, with I2C tried on two devices at different widths. A value must fit
  // its width to come back unchanged, as 0xA5 does in 8 bits.
  struct Access {
    Kr_Debug_Access_Method method;
    KrWord device;
    KrWord address;
    KrWord width;
    KrWord value;
  } accesses[] = {{KR_DEBUG_ACCESS_SPI, 0, 0x0012, 16, 0xBEEF},
                  {KR_DEBUG_ACCESS_MEMORY_MAPPED, 0, 0x4400, 32, 0x12345678},
                  {KR_DEBUG_ACCESS_I2C, 80, 0x0020, 8, 0xA5},
                  {KR_DEBUG_ACCESS_I2C, 81, 0x0020, 16, 0x1234}};
  for (const Access& a : accesses) {
    SCOPED_TRACE(a.method);
    ASSERT_EQ(library.KrNewestHardwareWrite(0, 0, a.method, 0, a.device, 16, a.address, a.width, a.value), 1u)
        << last_error();
    // Starts at 0, which no row writes, so a read that stored nothing cannot pass.
    KrWord read = 0;
    ASSERT_EQ(library.KrNewestHardwareRead(0, 0, a.method, 0, a.device, 16, a.address, a.width, &read), 1u)
        << last_error();
    EXPECT_EQ(read, a.value);
  }

  // The fill is no 16-bit value, so a sample left unwritten cannot match the 16-bit pattern.
  std::vector<std::uint32_t> samples(1024, 0xFFFFFFFF);
  ASSERT_EQ(capture(samples), 1u) << last_error();
  EXPECT_EQ(model.captures(), 1);
  for (std::size_t k = 0; k < samples.size(); ++k)
    ASSERT_EQ(samples[k], Emulated_Capture_Board::pattern(k, 16)) << "sample " << k;

  // The DUT leaves and returns: each change reaches the host.
  int seen = hardware_changes;
  model.set_dut_count(0);
  ASSERT_TRUE(wait_for_change(seen));
  enumerate_boards();
  EXPECT_TRUE(enumerate_duts().empty());
  // Taken afresh: against the old count, the event of the DUT leaving would end the next wait at
  // once.
  seen = hardware_changes;
  model.set_dut_count(1);
  ASSERT_TRUE(wait_for_change(seen));
  enumerate_boards();
  EXPECT_EQ(enumerate_duts(), std::vector<std::string>{"Simulated"});

  EXPECT_EQ(library.KrShutdown(), 1u);
}

TEST_F(Emulated_Board_Krdll, UnplugDuringACaptureFailsItAndTheBoardIsFoundAgain) {
  ASSERT_EQ(enumerate_boards().size(), 1u) << folder.log();
  std::int32_t status = 0;
  KrVersionNumber firmware{};
  ASSERT_EQ(library.KrBoardOpen(0, nullptr, &status, &firmware), 1u) << last_error();
  enumerate_duts();
  KrVersionNumber fpga{};
  ASSERT_EQ(library.KrBoardLoadFPGA(0, 0, nullptr, &fpga), 1u) << last_error();

  const int seen = hardware_changes;
  // Arms the fault for the send-data command, so the board vanishes in the middle of the capture
  // and not before it.
  model.inject(Fault::unplug, CMD_ID_CAPTURE_SEND_DATA);
  std::vector<std::uint32_t> samples(1024);
  EXPECT_EQ(capture(samples), 0u);
  EXPECT_NE(last_error(), "No error");
  EXPECT_FALSE(model.present());
  EXPECT_TRUE(wait_for_change(seen)) << "the host hears that the board went";

  model.plug();
  std::vector<std::string> boards;
  // The board may not be found at the first attempt after it is plugged in, so enumeration is
  // repeated up to 100 times with a 10 ms pause after each empty result.
  for (int i = 0; i < 100 && boards.empty(); ++i) {
    boards = enumerate_boards();
    if (boards.empty())
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(boards, std::vector<std::string>{"Emulated capture board"});
  EXPECT_EQ(model.downloads(), 2) << "the returned board is bare and gets its code again";
  EXPECT_EQ(library.KrShutdown(), 1u);
}

// The run mode: the variable alone makes the library find the emulated board.
TEST(Emulated_Board_Run_Mode, TheVariableNamesTheEmulatedBoard) {
  ::setenv("KR5_EMULATED_BOARD", "1", 1);
  {
    // The inner scope unloads the library before the variable is removed. No emulated bus is
    // installed here, unlike in the fixture.
    Krdll_Library library;
    Library_Folder folder;
    folder.start(library);
    KrWord count = 0;
    char** names = nullptr;
    KrVersionNumber version{};
    EXPECT_EQ(library.KrBoardEnum(&count, &names, &version), 1u);
    // Must hold before the first name is read, as an empty list has none.
    ASSERT_EQ(count, 1u) << folder.log();
    EXPECT_STREQ(names[0], "Emulated capture board");
    EXPECT_EQ(library.KrShutdown(), 1u);
  }
  ::unsetenv("KR5_EMULATED_BOARD");
}

} // namespace
