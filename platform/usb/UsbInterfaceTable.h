#pragma once

#include "platform/usb/InterfaceGuid.h"
#include "platform/usb/UsbError.h"

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// Linux has no device-interface classes: this table says which USB vendor and
// product ids carry each class. One line a class:
//   {5F203229-5063-4d62-B30B-8E81C3A529CB}  0400:2005 0400:2009
// ids in hexadecimal; '#' starts a comment, blank lines are skipped.
class UsbInterfaceTable {
public:
  struct UsbId {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    auto operator<=>(const UsbId&) const = default;
  };

  // A text with any malformed line is refused whole, the error naming the line.
  static UsbInterfaceTable parse(std::string_view text, UsbError& error);
  static UsbInterfaceTable load(const std::string& path, UsbError& error);

  void add(const InterfaceGuid& guid, UsbId id);
  bool carries(const InterfaceGuid& guid, std::uint16_t vendorId, std::uint16_t productId) const;
  bool empty() const { return ids_.empty(); }

private:
  std::map<InterfaceGuid, std::vector<UsbId>> ids_;
};

} // namespace kr
