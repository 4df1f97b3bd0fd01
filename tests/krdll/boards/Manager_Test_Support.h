#pragma once

#include "Board_Test_Support.h"

#include "krdll/boards/Board_Manager.h"
#include "krdll/boards/Board_Sim.h"
#include "krdll/api/cmd_def.h"
#include "platform/usb/EmulatedUsbBackend.h"
#include "platform/usb/UsbInterfaceTable.h"
#include "bulkwire/BulkwirePlatform.h"

#include "krdll/log/Debug_Log.h"
#include <cstdlib>
#include <memory>

namespace kr::test {

// What a fake USB board answers to the manager's polls; tests change it.
struct Fake_Board_State {
  std::uint8_t dut_count = 1;
  std::uint8_t power = RSP_POWER_STATE_ON;
  bool dead = false;
  int polls = 0;
  int hooks = 0;
};

// A USB capture board stand-in: the simulated board's firmware with the DUT
// count and power state taken from a state the test controls.
class Fake_Usb_Board : public Board_Sim {
public:
  Fake_Usb_Board(Board_Services& services, KrWord handle, std::shared_ptr<Fake_Board_State> state)
      : Board_Sim(services, handle, 0xFFFF, 0xFFFF, 1), state_(std::move(state)) {}

  int bulk_write(int endpoint, int length, const std::uint8_t* data) override {
    if (state_->dead)
      return -1;
    if (endpoint == 1 && length > 0)
      last_ = data[0];
    return Board_Sim::bulk_write(endpoint, length, data);
  }
  int bulk_read(int endpoint, int length, std::uint8_t* buffer) override {
    if (state_->dead)
      return -1;
    if (endpoint == 0 && last_ == CMD_ID_CHECK_DUT && length >= 2) {
      ++state_->polls;
      buffer[0] = state_->dut_count;
      buffer[1] = RSP_SUCCESS;
      return length;
    }
    if (endpoint == 0 && last_ == CMD_ID_PING) {
      buffer[0] = state_->power;
      return length;
    }
    return Board_Sim::bulk_read(endpoint, length, buffer);
  }
  bool poll_hook() override {
    ++state_->hooks;
    return true;
  }

private:
  std::shared_ptr<Fake_Board_State> state_;
  std::uint8_t last_ = 0xFF;
};

// A manager over an emulated USB bus and a temporary image directory. USB
// devices become fake boards whose state the test holds, one per hardware
// index.
class Manager_Test : public testing::Test {
protected:
  static constexpr std::uint16_t vendor = 0x0400, product = 0x2007;

  Manager_Test() {
    if (std::getenv("KR_TEST_LOG")) {
      Debug_Log::instance().set_output_filename("/dev/stderr");
      Debug_Log::instance().set_all(true);
    }
    UsbError error;
    table = UsbInterfaceTable::parse(std::string(Board_Manager::guids[1]) + " 0400:2007\n", error);
    BulkwirePlatform::install(&bus, &table);
  }
  ~Manager_Test() override {
    manager.reset();
    services.reset();
    BulkwirePlatform::install(nullptr, nullptr);
  }

  // Builds services and manager once the test has prepared the images.
  void start() {
    services = std::make_unique<Test_Board_Services>(images.path());
    manager = std::make_unique<Board_Manager>(*services);
    manager->set_usb_board_factory([this](Board_Services& s, KrWord handle, int index, USB_Device*) {
      auto& state = states[index];
      if (!state)
        state = std::make_shared<Fake_Board_State>();
      return std::make_unique<Fake_Usb_Board>(s, handle, state);
    });
    manager->init(images.path());
  }

  std::shared_ptr<EmulatedUsbDevice> plug(const std::string& path) {
    return bus.plug(EmulatedUsbDescription::make(path, vendor, product, 0x0100,
                                                 {{UsbPipeType::Bulk, 0x81, 64, 0}, {UsbPipeType::Bulk, 0x01, 64, 0}}));
  }

  // The names the host gets, as texts.
  std::vector<std::string> enumerate(KrWord& count) {
    char** names = nullptr;
    EXPECT_TRUE(manager->enum_boards(&count, &names));
    std::vector<std::string> result;
    for (KrWord i = 0; i < count; ++i)
      result.emplace_back(names[i]);
    return result;
  }

  std::size_t events() const { return host_record().events.size(); }

  EmulatedUsbBackend bus;
  UsbInterfaceTable table;
  Image_Directory images;
  std::unique_ptr<Test_Board_Services> services;
  std::unique_ptr<Board_Manager> manager;
  std::map<int, std::shared_ptr<Fake_Board_State>> states;
};

} // namespace kr::test
