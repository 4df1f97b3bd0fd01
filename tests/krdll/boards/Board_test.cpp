/*
 * Runs the Board logic against scripted replies and checks results, error texts and the bytes
 * sent. The fixture writes its own image map, builds the services on it, and init() queues the
 * replies of a bring-up before calling the board, because each read takes the next reply in its
 * endpoint's queue. A test then queues the replies for the operation it is about and calls it. The
 * cases cover bring-up, EEPROM and I2C transfers, DUT enumeration, image files on disk and FPGA
 * loading, with the failing paths mostly listed as tables of replies and expected texts.
 */
#include "Board_Test_Support.h"

#include "krdll/api/cmd_def.h"
#include "krdll/boards/eeprom/Dut_Eeprom_File.h"
#include "krdll/boards/eeprom/Sim_Eeprom_Images.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace kr::test {
namespace {

// Two more catalogue entries beside the simulated board: one whose DUT
// EEPROM is an FRU image, one without an FPGA.
const char* const image_map = R"(<kr5 version="5.0.0.2"><image_map>
  <board_properties>
    <board vid="0xFFFF" pid="0xFFFF" nick="Sim" friendly_name="Simulated capture board" cpu="simcpu" fpga="simfpga"
           duts="simadc16,other" dut_descs="Simulated 16-bit ADC,Other ADC"/>
    <board vid="0x1234" pid="0x0001" nick="Fmc" friendly_name="FMC carrier" cpu="c" fpga="f" fmc_eeprom="1"/>
    <board vid="0x1234" pid="0x0002" nick="Plain" friendly_name="No FPGA" cpu="c" fpga="none"/>
  </board_properties>
  <dut_properties/><fpga_properties/>
  <cpu_exceptions/><board_exceptions/><fpga_exceptions/><register_exceptions/><capture_exceptions/>
</image_map></kr5>)";

// Holds one image directory and one services object per test; boards are made on demand, so a test
// can run several independent ones on the same services.
class Board_Test : public testing::Test {
protected:
  Board_Test() {
    // Must come before the services are built, since their constructor reads the map. The shipped
    // map in the copied directory is overwritten.
    images.write("scripts/image_map.xml", std::string(image_map));
    services = std::make_unique<Test_Board_Services>(images.path());
  }

  // The replies of a successful bring-up, in order; the CPU EEPROM names the
  // board and, when given, a DUT EEPROM file.
  static std::vector<std::pair<int, std::vector<std::uint8_t>>> bring_up(const std::string& dut_file = {}) {
    std::vector<std::uint8_t> cpu(256, 0);
    // The tagged texts start at index 17. Tag 0 and "Test board" take 17 to 27 and the zero goes
    // to 28. A DUT file name follows from 29 under tag 2, and tag 1 stands after the last text.
    // The length 11 is given explicitly because the literal begins with a zero byte, which would
    // otherwise end it.
    std::size_t at = 17;
    for (char c : std::string("\0Test board", 11))
      cpu[at++] = static_cast<std::uint8_t>(c);
    cpu[at++] = 0;
    if (!dut_file.empty()) {
      cpu[at++] = 2;
      for (char c : dut_file)
        cpu[at++] = static_cast<std::uint8_t>(c);
      cpu[at++] = 0;
    }
    cpu[at] = 1;
    cpu[12] = 0x20; // memory size 0x20
    std::vector<std::uint8_t> info(256, 0);
    // The status comes first and the version text starts at index 2. The seven characters are
    // copied without a terminator; the zero fill supplies it.
    info[0] = RSP_SUCCESS;
    std::memcpy(info.data() + 2, "1.2.3.4", 7);
    // One entry per read of the bring-up: ping, the set-up of the CPU and DUT EEPROMs, the CPU
    // EEPROM read with its announcement, four pieces and completion, the DUT query set-up, and the
    // firmware info. These are 11 entries, and init() can cut the list anywhere.
    return {{0, {RSP_POWER_STATE_ON}},
            {0, {RSP_SUCCESS}},
            {0, {RSP_SUCCESS}},
            {0, {RSP_EEPROM_FOLLOWS}},
            {2, {cpu.begin(), cpu.begin() + 64}},
            {2, {cpu.begin() + 64, cpu.begin() + 128}},
            {2, {cpu.begin() + 128, cpu.begin() + 192}},
            {2, {cpu.begin() + 192, cpu.end()}},
            {0, {RSP_COMPLETE}},
            {0, {RSP_SUCCESS}},
            {0, info}};
  }

  std::unique_ptr<Recording_Board> board(std::uint32_t vid = 0xFFFF, std::uint32_t pid = 0xFFFF) {
    return std::make_unique<Recording_Board>(*services, 0, vid, pid);
  }

  // `replies` limits how many bring-up entries are queued; the default 99 exceeds the 11 there are
  // and so means a full bring-up. The queue has to be filled before b.init(), because a read on an
  // empty queue fails at once.
  bool init(Recording_Board& b, std::size_t replies = 99, const std::string& dut_file = {}) {
    const auto script = bring_up(dut_file);
    for (std::size_t i = 0; i < script.size() && i < replies; ++i)
      b.reply(script[i].first, script[i].second);
    std::int32_t release = 0, ping = 0;
    KrVersionNumber version{};
    const bool up = b.init("", release, version, ping);
    // Stored also when bring-up failed, so it is meaningful just after a true result.
    last_version = version;
    return up;
  }

  Image_Directory images;
  std::unique_ptr<Test_Board_Services> services;
  KrVersionNumber last_version{};
};

TEST_F(Board_Test, BringUpReadsIdentityDescriptionAndFirmware) {
  auto b = board();
  ASSERT_TRUE(init(*b)) << b->last_error();
  EXPECT_EQ(last_version.Major, 1u);
  EXPECT_EQ(last_version.Build, 4u);
  EXPECT_STREQ(b->cypress_eeprom()->description, "Test board");
  EXPECT_EQ(b->cypress_eeprom()->memory_size, 0x20u);
  EXPECT_STREQ(b->cypress_eeprom()->cpu_part, "simcpu") << "filled from the image map";
  EXPECT_TRUE(b->xml_mode()) << "the shipped board description is XML";
  // The commands that belong to the queued replies, in order. In the EEPROM read the bytes 1, 0
  // are the length 256, high byte first, and 64 is the size of a piece.
  const std::vector<std::vector<std::uint8_t>> expected = {
      {CMD_ID_PING}, {7, 0x50, 8}, {7, 0x57, 8}, {8, 0x50, 1, 0, 64, 0}, {10, 1, 0x57}, {CMD_ID_FIRMWARE_INFO}};
  EXPECT_EQ(b->commands(), expected);
}

// Cutting the list after n replies makes the step that needs reply n + 1 fail. With 3 the EEPROM
// read gets no announcement, with 6 it gets the announcement and two of four pieces, and both give
// the same text.
TEST_F(Board_Test, SilentOrFailingTransportGivesTheTextOfTheStepThatFailed) {
  const struct {
    std::size_t replies;
    const char* text;
  } cases[] = {
      {0, "Firmware did not respond to ping"},
      {1, "Firmware did not process EEPROM configuration for the CPU EEPROM"},
      {2, "Firmware did not process EEPROM configuration for the DUT EEPROM"},
      {3, "Failure reading CPU eeprom"},
      {6, "Failure reading CPU eeprom"},
      {9, "Firmware did not process DUT EEPROM query configuration"},
      {10, "Could not get firmware version"},
  };
  for (const auto& c : cases) {
    auto b = board();
    EXPECT_FALSE(init(*b, c.replies));
    EXPECT_STREQ(b->last_error(), c.text) << c.replies << " replies";
  }
  // A transport that refuses the write differs from one that takes the ping and does not answer,
  // and the two have different texts.
  auto silent = board();
  silent->silent = true;
  EXPECT_FALSE(init(*silent));
  EXPECT_STREQ(silent->last_error(), "Firmware not responding");
}

TEST_F(Board_Test, EepromReadComesInPiecesOnTheBoardsDataEndpoint) {
  for (const bool legacy : {true, false}) {
    auto b = board();
    ASSERT_TRUE(init(*b));
    // Switched after init(), because the bring-up replies are queued on endpoint 2 and fit a
    // legacy board. The reads of the bring-up are then dropped, so `expected` starts with the
    // announcement.
    b->legacy = legacy;
    b->reads.clear();
    const int data = legacy ? 2 : 0;
    b->status(RSP_EEPROM_FOLLOWS);
    // Each piece is filled with its own number, so the 3 expected in buffer[255] shows that the
    // last piece landed at the end of the buffer.
    for (int i = 0; i < 4; ++i)
      b->reply(data, std::vector<std::uint8_t>(64, static_cast<std::uint8_t>(i)));
    b->status(RSP_COMPLETE);
    std::uint8_t buffer[256] = {};
    ASSERT_TRUE(b->read_cypress_eeprom(buffer, 256)) << b->last_error();
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {data, 64}, {data, 64}, {data, 64}, {data, 64}, {0, 1}};
    EXPECT_EQ(b->reads, expected);
    EXPECT_EQ(buffer[255], 3);
  }
}

TEST_F(Board_Test, I2cReadOfSixteenBitWordsReadsTwiceTheBytes) {
  for (const int width : {16, 8}) {
    auto b = board();
    ASSERT_TRUE(init(*b));
    b->writes.clear();
    b->status(RSP_EEPROM_FOLLOWS);
    b->reply(2, std::vector<std::uint8_t>(20, 0xAB));
    b->status(RSP_COMPLETE);
    std::uint8_t buffer[20] = {};
    ASSERT_TRUE(b->read_i2c_device(0, 0x48, 0x10, buffer, 10, width)) << b->last_error();
    // The count is in words of the given width: 10 words of 16 bits make 20 bytes, 10 of 8 bits
    // make 10. The command carries the byte count. With width 8 the rest of the 20-byte reply is
    // dropped by bulk_read().
    const std::uint8_t length = width == 16 ? 20 : 10;
    EXPECT_EQ(b->commands().at(0), (std::vector<std::uint8_t>{55, 0x48, 0, length, 64, 0x10}));
  }
}

// A write exchange is command, acknowledgement, data, final status. Each case supplies one reply
// more or a different one, which moves the failure one step on. EEPROM and I2C writes share the
// steps and differ in the device named in the text.
TEST_F(Board_Test, WriteExchangesReportTheFailingStep) {
  const struct {
    std::vector<std::vector<std::uint8_t>> replies;
    const char* eeprom;
    const char* i2c;
  } cases[] = {
      {{},
       "Board did not respond to the EEPROM write command",
       "Board did not respond to the I2C DEVICE write command"},
      {{{RSP_FAILURE}}, "Board did not ack the EEPROM write command", "Board did not ack the I2C DEVICE write command"},
      {{{RSP_ACKNOWLEDGED}},
       "Board did not return a proper status from EEPROM write",
       "Board did not return a proper status from I2C DEVICE write"},
      {{{RSP_ACKNOWLEDGED}, {RSP_FAILURE}}, "EEPROM write failed", "I2C DEVICE write failed"},
      {{{RSP_ACKNOWLEDGED}, {RSP_SUCCESS}}, "No error", "No error"},
  };
  const std::uint8_t data[4] = {1, 2, 3, 4};
  for (const auto& c : cases) {
    for (const bool i2c : {false, true}) {
      // No init() here: these exchanges work on a board that has not been brought up, so the queue
      // holds nothing but the case's replies.
      auto b = board();
      for (const auto& r : c.replies)
        b->status(r[0]);
      const bool ok = i2c ? b->i2c_device_write(0x48, data, 4, 8, 0) : b->eeprom_write(0x57, data, 4, 0);
      EXPECT_EQ(ok, std::string(c.eeprom) == "No error");
      EXPECT_STREQ(b->last_error(), i2c ? c.i2c : c.eeprom);
      if (ok) {
        // Entry 0 is the command; the data follows as a separate write on endpoint 3.
        EXPECT_EQ(b->writes.at(1), (std::pair<int, std::vector<std::uint8_t>>{3, {1, 2, 3, 4}}));
      }
    }
  }
  auto too_long = board();
  // 0x10000 is 65536, one more than fits the two length bytes of a command. The refusal must come
  // before the first write, as a cut length would announce 0 bytes.
  std::vector<std::uint8_t> big(0x10000);
  EXPECT_FALSE(too_long->eeprom_write(0x57, big.data(), 0x10000, 0));
  EXPECT_FALSE(too_long->i2c_device_read(0x48, big.data(), 0x10000, 0));
  EXPECT_STREQ(too_long->last_error(), "Transfer length 65536 out of range");
  EXPECT_TRUE(too_long->writes.empty()) << "nothing was sent";
  auto silent = board();
  silent->silent = true;
  EXPECT_FALSE(silent->eeprom_write(0x57, data, 4, 0));
  EXPECT_STREQ(silent->last_error(), "Device did not accept the EEPROM write command");
}

TEST_F(Board_Test, LongErrorTextsAreCutToTheLastErrorSize) {
  auto b = board();
  const std::string long_name(400, 'n');
  // set_error() returns false, which lets a failing method return its result directly.
  EXPECT_FALSE(b->set_error("FPGA image does not exist: %s", long_name.c_str()));
  // One byte of the buffer is kept for the ending zero. The beginning of the text survives, so the
  // message can still be recognised.
  EXPECT_EQ(std::strlen(b->last_error()), Board::error_size - 1);
  EXPECT_EQ(std::string(b->last_error()).rfind("FPGA image does not exist: nnn", 0), 0u);
}

// Without init() there is no identity to work with. Methods with an int result answer 1 and those
// with a bool answer false, under the same text.
TEST_F(Board_Test, OperationsBeforeBringUpRefuse) {
  auto b = board();
  std::uint8_t buffer[256];
  KrVersionNumber version{};
  KrWord count = 9;
  char** names = nullptr;
  EXPECT_EQ(b->dut_enum(1, count, names), 1);
  EXPECT_STREQ(b->last_error(), "Board has not been enumerated properly");
  EXPECT_EQ(b->read_dut_eeprom(0, buffer, 256), 1);
  EXPECT_EQ(b->load_fpga(0, "", &version), 1);
  EXPECT_FALSE(b->force_dut(0, "simadc16"));
  EXPECT_STREQ(b->last_error(), "Board has not been enumerated properly");
}

// A DUT EEPROM image of tagged texts.
std::vector<std::uint8_t> dut_image(const std::string& full_name) {
  // Tag 0 at index 0 is already there from the fill. The text starts at 1, and the next tag goes
  // behind its zero: "simadc16 the ADC" has 16 characters, ends at 16, has its zero at 17 and the
  // 5 at 18. The first word of the text becomes the DUT name.
  std::vector<std::uint8_t> bytes(256, 0);
  std::copy(full_name.begin(), full_name.end(), bytes.begin() + 1);
  bytes[full_name.size() + 2] = 5;
  return bytes;
}

// The replies of a DUT EEPROM read of the image on a legacy board.
void queue_eeprom(Recording_Board& b, const std::vector<std::uint8_t>& image) {
  // Queues the six replies of a read: announcement, four pieces of 64 bytes, completion. The image
  // must have 256 bytes, and the pieces go to endpoint 2, so the board must be a legacy one.
  b.status(RSP_EEPROM_FOLLOWS);
  for (int i = 0; i < 4; ++i)
    b.reply(2, {image.begin() + 64 * i, image.begin() + 64 * (i + 1)});
  b.status(RSP_COMPLETE);
}

// `reported` is the number of DUTs the caller claims, and it decides how an unreadable EEPROM
// counts: with 1 there is an error and a DUT named "Unnamed DUT", with 0 there is neither error
// nor DUT. An FRU image that cannot be parsed still gives one DUT with an error name and result 0.
TEST_F(Board_Test, DutEnumerationByWhatTheEepromGives) {
  const auto fru = Sim_Eeprom_Images::fru_image();
  const struct {
    const char* name;
    std::uint32_t pid;
    KrWord reported;
    std::vector<std::uint8_t> image; // empty: the EEPROM does not answer
    int result;
    KrWord count;
    const char* dut_name;
  } cases[] = {
      {"tagged texts", 0xFFFF, 1, dut_image("simadc16 the ADC"), 0, 1, "simadc16"},
      {"unreadable with a DUT", 0xFFFF, 1, {}, 2, 1, "Unnamed DUT"},
      {"unreadable without a DUT", 0xFFFF, 0, {}, 0, 0, ""},
      {"FRU image", 0x0001, 1, std::vector<std::uint8_t>(fru.begin(), fru.end()), 0, 1, "zorv"},
      {"failed FRU", 0x0001, 1, std::vector<std::uint8_t>(256, 0xFF), 0, 1, "ERROR_UNKNOWN_DUT"},
  };
  // Gives the FMC carrier a board description. It is found although the services already exist,
  // because descriptions are searched for on disk at the time of the look-up.
  images.write("scripts/fmc.brd.xml", std::string("<kr5/>"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The catalogue pairs product 0xFFFF with vendor 0xFFFF and the others with 0x1234, so the pid
    // alone selects the entry.
    auto b = board(c.pid == 0xFFFF ? 0xFFFF : 0x1234, c.pid);
    ASSERT_TRUE(init(*b)) << b->last_error();
    if (!c.image.empty())
      queue_eeprom(*b, c.image);
    // Starts at a value no case expects, so a count that dut_enum() leaves alone is noticed.
    KrWord count = 9;
    char** names = nullptr;
    EXPECT_EQ(b->dut_enum(c.reported, count, names), c.result);
    EXPECT_EQ(count, c.count);
    // names[0] can be read even with a count of 0, where it is an empty text.
    EXPECT_STREQ(names[0], c.dut_name);
    if (c.image.empty() && c.reported) {
      EXPECT_STREQ(b->last_error(), "Could not read EEPROM");
    }
  }
}

TEST_F(Board_Test, AnOverrideImageThatIsAFifoIsPassedOver) {
  // Written for its side effect: it creates the directory, which mkfifo() would not do. Opening a
  // FIFO for reading normally blocks until a writer comes, so a board that tried to read this one
  // would hang the test.
  images.write("override_dut_id/keep", std::string());
  ASSERT_EQ(::mkfifo(images.file("override_dut_id/override_dut_id.bin").c_str(), 0600), 0);
  auto b = board();
  ASSERT_TRUE(init(*b)) << b->last_error();
  queue_eeprom(*b, dut_image("simadc16 from the EEPROM"));
  KrWord count = 0;
  char** names = nullptr;
  EXPECT_EQ(b->dut_enum(1, count, names), 0);
  EXPECT_STREQ(names[0], "simadc16");
}

TEST_F(Board_Test, FailedFruParseLeavesTheNextParseWorking) {
  images.write("scripts/fmc.brd.xml", std::string("<kr5/>"));
  auto b = board(0x1234, 0x0001);
  ASSERT_TRUE(init(*b)) << b->last_error();
  // 256 bytes of 0xFF are no FRU image, so this enumeration goes through the failing parse. The
  // good image is then parsed on the same board, which shows that nothing of the failure is
  // carried over.
  queue_eeprom(*b, std::vector<std::uint8_t>(256, 0xFF));
  KrWord count = 0;
  char** names = nullptr;
  ASSERT_EQ(b->dut_enum(1, count, names), 0);
  const auto fru = Sim_Eeprom_Images::fru_image();
  ASSERT_TRUE(b->parse_dut_eeprom(fru.data()));
  EXPECT_STREQ(b->dut_eeprom()->dut_name, "zorv");
}

TEST_F(Board_Test, DutEepromImageFileIsReplacedWithABackup) {
  images.write("eeprom_images/dut.bin", dut_image("simadc16 old"));
  auto b = board();
  // The CPU EEPROM names dut.bin, so the DUT EEPROM is read from and written to that file. For
  // this reason no EEPROM replies are queued here.
  ASSERT_TRUE(init(*b, 99, "dut.bin"));
  KrWord count = 0;
  char** names = nullptr;
  ASSERT_EQ(b->dut_enum(1, count, names), 0);
  EXPECT_STREQ(names[0], "simadc16");
  auto fresh = dut_image("simadc16 new");
  ASSERT_TRUE(b->write_dut_eeprom(0, fresh.data(), 256)) << b->last_error();
  EXPECT_EQ(images.read("eeprom_images/dut.bin"), std::string(fresh.begin(), fresh.end()));
  int backups = 0;
  for (const auto& file : fs::directory_iterator(images.file("eeprom_images"))) {
    const std::string name = file.path().filename().string();
    // The underscore belongs to the prefix: it matches the backup name, which is the image name,
    // an underscore and the time, and leaves out dut.bin itself.
    if (name.rfind("dut.bin_", 0) == 0) {
      ++backups;
      // Skips the tag byte at index 0; "simadc16 old" is 12 characters long.
      EXPECT_EQ(images.read("eeprom_images/" + name).substr(1, 12), "simadc16 old");
      EXPECT_EQ(name.find(':'), std::string::npos);
    }
  }
  EXPECT_EQ(backups, 1);

  // A write that cannot be made leaves the image as it was.
  fs::create_directory(images.file("eeprom_images/dut.bin.new"));
  auto other = dut_image("simadc16 lost");
  EXPECT_FALSE(b->write_dut_eeprom(0, other.data(), 256));
  EXPECT_STREQ(b->last_error(), "Could not open EEPROM file for writing.");
  EXPECT_EQ(images.read("eeprom_images/dut.bin"), std::string(fresh.begin(), fresh.end()));
}

TEST_F(Board_Test, BackupNameIsTheTimeWithoutColons) {
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so 11 is December. The fields are local time and
  // -1 leaves daylight saving to mktime(), so the expected text does not depend on the time zone
  // of the machine.
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 17;
  local.tm_hour = 13;
  local.tm_min = 31;
  local.tm_sec = 40;
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  // The time has the form of ctime() without its line end, and 13:31:40 becomes 13_31_40.
  EXPECT_EQ(Dut_Eeprom_File::backup_path("/x/dut.bin", when), "/x/dut.bin_Thu Dec 17 13_31_40 2026");
}

TEST_F(Board_Test, NamesFromTheEepromMustBePlain) {
  const struct {
    const char* file;
    bool plain;
  } cases[] = {{"../secret.bin", false}, {"a/b.bin", false}, {"*.bin", false}, {"ok-name_1.bin", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto b = board();
    ASSERT_TRUE(init(*b, 99, c.file));
    std::uint8_t buffer[256];
    const int result = b->read_dut_eeprom(0, buffer, 256);
    // All four names give 2, because the accepted one has no file behind it either. The text tells
    // the cases apart: the plain name got as far as opening the file, the others were refused by
    // their characters.
    EXPECT_EQ(result, 2);
    EXPECT_STREQ(b->last_error(), c.plain ? "Can't open DUT EEPROM file"
                                          : (std::string("DUT EEPROM file name not allowed: ") + c.file).c_str());
  }
  auto b = board();
  ASSERT_TRUE(init(*b));
  // The DUT name comes from the first word of the EEPROM text and becomes part of a script file
  // name, so it has to pass the same kind of check. Enumeration accepts it; the refusal comes when
  // the script is looked for.
  queue_eeprom(*b, dut_image("../../etc/x rest"));
  KrWord count = 0;
  char** names = nullptr;
  b->dut_enum(1, count, names);
  EXPECT_FALSE(b->load_dut_script_file(0));
  EXPECT_STREQ(b->last_error(), "DUT name not allowed in a file name: ../../etc/x");
}

TEST_F(Board_Test, DutEepromImageLoadedByTheHost) {
  images.write("eeprom_images/host.bin", dut_image("simadc16 from the host"));
  images.write("elsewhere/abs.bin", dut_image("simadc16 absolute"));
  ASSERT_EQ(::mkfifo(images.file("eeprom_images/fifo.bin").c_str(), 0600), 0);
  auto b = board();
  ASSERT_TRUE(init(*b));
  // Before dut_enum() there is no DUT EEPROM that the image could replace, so even an existing
  // file is refused.
  EXPECT_FALSE(b->load_dut_eeprom_image(0, "host.bin"));
  EXPECT_STREQ(b->last_error(), "Internal error.  No eeprom");
  queue_eeprom(*b, dut_image("simadc16 first"));
  KrWord count = 0;
  char** names = nullptr;
  ASSERT_EQ(b->dut_enum(1, count, names), 0);

  const struct {
    std::string name;
    const char* error;
    const char* full_name;
  } cases[] = {
      {"", "Invalid filename", nullptr},
      {std::string(130, 'a'), "Filename too long", nullptr},
      {"sub/../host.bin", "DUT EEPROM file name not allowed: sub/../host.bin", nullptr},
      {"missing.bin", "Can't open DUT EEPROM file", nullptr},
      {"fifo.bin", "Can't open DUT EEPROM file: not a regular file", nullptr},
      {"host.bin", nullptr, "simadc16 from the host"},
      {images.file("elsewhere/abs.bin"), nullptr, "simadc16 absolute"},
  };
  for (const auto& c : cases) {
    // The record is shared by the whole program, so each case starts from an empty one.
    host_record().events.clear();
    EXPECT_EQ(b->load_dut_eeprom_image(0, c.name), c.error == nullptr) << c.name;
    if (c.error) {
      EXPECT_STREQ(b->last_error(), c.error);
      EXPECT_TRUE(host_record().events.empty());
    } else {
      EXPECT_STREQ(b->dut_eeprom()->dut_full_name, c.full_name);
      // A load that succeeds raises exactly one event and stores the name in the CPU EEPROM data.
      // A failed load raises none, so the host does not reload for nothing.
      ASSERT_EQ(host_record().events.size(), 1u);
      EXPECT_EQ(host_record().events[0].id, KR_DLL_EVENT_DUT_EEPROM_RELOADED);
      EXPECT_EQ(b->cypress_eeprom()->dut_eeprom_file, c.name);
    }
  }
}

TEST_F(Board_Test, FpgaImageOfFourMebibytesIsRefusedNotCut) {
  auto b = board();
  ASSERT_TRUE(init(*b));
  const std::string big = images.file("fpga_images/big.bit");
  // The image is sent with one zero byte behind it, as the next test shows, so a file of exactly
  // fpga_buffer_size would need one byte more than the buffer has.
  std::ofstream(big, std::ios::binary) << std::string(Board::fpga_buffer_size, 'x');
  b->status(0);           // not programmed
  b->status(RSP_SUCCESS); // power
  KrVersionNumber version{};
  EXPECT_EQ(b->load_fpga(0, big, &version), 1);
  EXPECT_EQ(std::string(b->last_error()).rfind("FPGA image too large: ", 0), 0u) << b->last_error();
  // The refusal must precede the size announcement; otherwise the board would be left waiting for
  // data.
  for (const auto& command : b->commands())
    EXPECT_NE(command[0], CMD_ID_FPGA_SET_64_SIZE) << "nothing of the image was announced";
}

TEST_F(Board_Test, FpgaImageTravelsWithItsZeroByteInProgrammerPieces) {
  auto b = board();
  ASSERT_TRUE(init(*b));
  const std::string image = images.file("fpga_images/small.bit");
  std::ofstream(image, std::ios::binary) << std::string(1000, 'x');
  // One status per step up to the end of the programming, starting with 0 for an FPGA that is not
  // programmed yet. A missing or extra status would shift the replies for the steps after it.
  for (std::uint8_t status : {std::uint8_t{0}, std::uint8_t{RSP_SUCCESS}, std::uint8_t{RSP_SUCCESS},
                              std::uint8_t{RSP_CONTINUE}, std::uint8_t{RSP_CONTINUE}, std::uint8_t{RSP_SUCCESS}})
    b->status(status);
  b->reply(0, {3, RSP_SUCCESS}); // interface id 3
  b->status(RSP_SUCCESS);        // reset
  b->status(RSP_POWER_STATE_ON); // ping
  // The version byte holds the major number in its high half and the minor in its low half: 0x23
  // is 2.3.
  b->reply(0, {0x23, RSP_SUCCESS});
  // Drops the bring-up commands, so the indexes into commands() below count from the start of the
  // load.
  b->writes.clear();
  KrVersionNumber version{};
  ASSERT_EQ(b->load_fpga(0, image, &version), 0) << b->last_error();
  EXPECT_EQ(version.Major, 2u);
  EXPECT_EQ(version.Minor, 3u);
  // Joins the data writes on endpoint 3, so the check covers the whole stream and does not depend
  // on how it was cut into pieces.
  std::vector<std::uint8_t> sent;
  for (const auto& [endpoint, bytes] : b->writes)
    if (endpoint == 3)
      sent.insert(sent.end(), bytes.begin(), bytes.end());
  ASSERT_EQ(sent.size(), 1001u);
  EXPECT_EQ(sent.back(), 0);
  const auto commands = b->commands();
  // The size is announced in units of 64 bytes, rounded up, high byte first: 1001 / 64 is 15.6,
  // which gives 16.
  EXPECT_EQ(commands.at(2), (std::vector<std::uint8_t>{CMD_ID_FPGA_SET_64_SIZE, 0, 16}));
  EXPECT_EQ(commands.at(6), (std::vector<std::uint8_t>{CMD_ID_FPGA_RESET, RESET_FPGA_DCI_RST, 0, 0}));
}

TEST_F(Board_Test, BoardWithoutFpga) {
  // A description for the Plain entry, whose map line has fpga="none". Bring-up works as for other
  // boards, while load_fpga() answers 4 and reset_fpga() false, with the same text.
  images.write("scripts/plain.brd.xml", std::string("<kr5/>"));
  auto b = board(0x1234, 0x0002);
  ASSERT_TRUE(init(*b)) << b->last_error();
  EXPECT_FALSE(b->fpga_exists());
  KrVersionNumber version{};
  EXPECT_EQ(b->load_fpga(0, "", &version), 4);
  EXPECT_STREQ(b->last_error(), "FPGA does not exist for this board.");
  EXPECT_FALSE(b->reset_fpga());
  EXPECT_STREQ(b->last_error(), "FPGA does not exist for this board.");
}

} // namespace
} // namespace kr::test
