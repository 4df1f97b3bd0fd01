#pragma once

#include "krdll/emulated/Emulated_Capture_Board.h"
#include "platform/usb/EmulatedUsbBackend.h"
#include "platform/usb/UsbBackend.h"
#include "platform/usb/UsbInterfaceTable.h"

#include <memory>
#include <vector>

// An emulated USB bus with emulated capture boards on it, to install behind
// every Bulkwire object in place of the system's USB stack. Each listing
// lets boards that are on their way back after a CPU download count down.
class Emulated_Board_Bus final : public kr::UsbBackend {
public:
  Emulated_Board_Bus();

  // Adds a board and plugs it in bare.
  Emulated_Capture_Board& add_board(Emulated_Capture_Board::Config config = {});
  Emulated_Capture_Board& board(std::size_t index) { return *boards_.at(index); }
  kr::EmulatedUsbBackend& usb() { return usb_; }
  // The capture boards' device-interface class for the ids of the boards added.
  const kr::UsbInterfaceTable& interface_table() const { return table_; }

  std::vector<kr::UsbDeviceListing> listDevices(kr::UsbError& error) override;
  std::unique_ptr<kr::UsbDeviceHandle> open(const std::string& path, kr::UsbError& error) override;

private:
  kr::EmulatedUsbBackend usb_;
  std::vector<std::unique_ptr<Emulated_Capture_Board>> boards_;
  kr::UsbInterfaceTable table_;
};
