// The interface table is read from a file beside the library, and GUID texts
// come from Bulkwire's callers: both parsers must refuse anything malformed
// without reading outside their input.
#include "platform/usb/InterfaceGuid.h"
#include "platform/usb/UsbInterfaceTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kr::UsbError error;
  const kr::UsbInterfaceTable table = kr::UsbInterfaceTable::parse(text, error);
  // A refused table is refused whole.
  if (error.failed() && !table.empty())
    std::abort();

  // The GUID parser reads a caller's C text: give it one with its terminator.
  const std::string guidText(text);
  if (const auto guid = kr::InterfaceGuid::parse(guidText.c_str()))
    table.carries(*guid, 0x0400, 0x2007);
  return 0;
}
