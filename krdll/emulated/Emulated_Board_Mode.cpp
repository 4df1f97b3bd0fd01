/*
 * Puts the USB library on an emulated bus with one capture board when an environment variable asks
 * for it. The first call decides, and later calls return the same bus or null, even if the
 * variable has changed since.
 */
#include "krdll/emulated/Emulated_Board_Mode.h"

#include "krdll/emulated/Emulated_Board_Bus.h"
#include "bulkwire/BulkwirePlatform.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Gives the USB library its own backend back before the bus goes.
class Installed_Bus {
public:
  explicit Installed_Bus(bool legacy) {
    Emulated_Capture_Board::Config config;
    if (legacy) {
      config.legacy = true;
      config.pid = 0x2F07;
    }
    bus_.add_board(config);
    // Both pointers lead into bus_, so this object must stay in place while it is installed.
    kr::BulkwirePlatform::install(&bus_, &bus_.interface_table());
  }
  ~Installed_Bus() { kr::BulkwirePlatform::install(nullptr, nullptr); }
  Installed_Bus(const Installed_Bus&) = delete;
  Installed_Bus& operator=(const Installed_Bus&) = delete;

  Emulated_Board_Bus& bus() { return bus_; }

private:
  Emulated_Board_Bus bus_;
};

} // namespace

Emulated_Board_Bus* Emulated_Board_Mode::install_from_environment() {
  static const std::unique_ptr<Installed_Bus> installed = []() -> std::unique_ptr<Installed_Bus> {
    const char* value = std::getenv(variable);
    // Unset, empty and "0" mean off. Any other text than "legacy" selects the current generation's
    // board.
    if (!value || !*value || std::strcmp(value, "0") == 0)
      return nullptr;
    return std::make_unique<Installed_Bus>(std::strcmp(value, "legacy") == 0);
  }();
  return installed ? &installed->bus() : nullptr;
}
