#pragma once

#include "bulkwire/BulkwireExport.h"

#include <string>

namespace kr {

class UsbBackend;
class UsbInterfaceTable;
struct UsbError;

// What every Bulkwire object of the process talks to: the USB backend and the
// table that maps device-interface GUIDs to USB ids. Unless another pair is
// installed, the libusb backend and the table shipped beside the library.
class BULKWIRE_EXPORT BulkwirePlatform {
public:
  static constexpr const char* TableFileName = "Bulkwire.interfaces";

  // Emulations install their own (nullptr goes back to the default). The caller
  // keeps ownership and installs the defaults again before destroying its own,
  // after every Bulkwire object has closed.
  static void install(UsbBackend* backend, const UsbInterfaceTable* table);

  static UsbBackend& backend();
  // The installed table, or the shipped one; error says why that could not be read.
  static const UsbInterfaceTable& interfaceTable(UsbError& error);
  // Where the shipped table is looked for: the folder of the library.
  static std::string tablePath();
};

} // namespace kr
