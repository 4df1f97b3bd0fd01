/*
 * Chooses the USB backend and the interface table for all Bulkwire objects: the installed ones if
 * set, otherwise defaults created on first use.
 */
#include "bulkwire/BulkwirePlatform.h"

#include "platform/usb/LibUsbBackend.h"
#include "platform/usb/UsbInterfaceTable.h"

#include <dlfcn.h>
#include <filesystem>

namespace kr {

namespace {

UsbBackend* installedBackend = nullptr;
const UsbInterfaceTable* installedTable = nullptr;

// error stands before table because members are initialised in that order and load() writes into
// it.
struct ShippedTable {
  UsbError error;
  UsbInterfaceTable table = UsbInterfaceTable::load(BulkwirePlatform::tablePath(), error);
};

} // namespace

void BulkwirePlatform::install(UsbBackend* backend, const UsbInterfaceTable* table) {
  installedBackend = backend;
  installedTable = table;
}

UsbBackend& BulkwirePlatform::backend() {
  if (installedBackend != nullptr)
    return *installedBackend;
  static LibUsbBackend system;
  return system;
}

const UsbInterfaceTable& BulkwirePlatform::interfaceTable(UsbError& error) {
  if (installedTable != nullptr) {
    error = {};
    return *installedTable;
  }
  // Loaded once; later calls return the same table and the same error.
  static const ShippedTable shipped;
  error = shipped.error;
  return shipped.table;
}

std::string BulkwirePlatform::tablePath() {
  Dl_info info{};
  // dladdr finds the library that contains this function; if it cannot, the bare file name is
  // used, relative to the working directory.
  if (dladdr(reinterpret_cast<void*>(&BulkwirePlatform::tablePath), &info) == 0 || info.dli_fname == nullptr)
    return TableFileName;
  return (std::filesystem::path(info.dli_fname).parent_path() / TableFileName).string();
}

} // namespace kr
