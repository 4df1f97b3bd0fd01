#include "krdll/emulated/Emulated_Board_Bus.h"

#include "krdll/boards/Board_Manager.h"

Emulated_Board_Bus::Emulated_Board_Bus() = default;

Emulated_Capture_Board& Emulated_Board_Bus::add_board(Emulated_Capture_Board::Config config) {
  // The current generation's class carries the board before and after its
  // code is loaded: the ids stay the same.
  if (const auto guid = kr::InterfaceGuid::parse(Board_Manager::guids[1]))
    table_.add(*guid, {config.vid, config.pid});
  boards_.push_back(std::make_unique<Emulated_Capture_Board>(usb_, std::move(config)));
  boards_.back()->plug();
  return *boards_.back();
}

std::vector<kr::UsbDeviceListing> Emulated_Board_Bus::listDevices(kr::UsbError& error) {
  for (auto& board : boards_)
    board->on_listing();
  return usb_.listDevices(error);
}

std::unique_ptr<kr::UsbDeviceHandle> Emulated_Board_Bus::open(const std::string& path, kr::UsbError& error) {
  return usb_.open(path, error);
}
