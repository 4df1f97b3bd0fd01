/*
 * Reads a text table that maps interface GUIDs to the USB ids of the devices that carry them, and
 * answers whether a given pair is in it. Each line holds a GUID and then one or more
 * vendor:product pairs, with # starting a comment. Loading reads the file and hands its text to
 * the parser. The first bad line ends parsing with an error and an empty table, whatever came
 * before it.
 */
#include "platform/usb/UsbInterfaceTable.h"

#include "platform/sys/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <sstream>

namespace kr {

namespace {

// Counting "\r" as blank lets files with Windows line ends parse. For " \tab\r" the first kept
// position is 2 and the last 3, so 3 - 2 + 1 = 2 characters remain.
std::string_view trimmed(std::string_view text) {
  const char* blanks = " \t\r";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool parseHex16(std::string_view text, std::uint16_t& value) {
  // Four digits at most always fit 16 bits, so the value cannot overflow.
  if (text.empty() || text.size() > 4)
    return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The whole text must be used up: "12ab" gives 4779, while "12xz" stops after two digits and
  // fails. A "0x" prefix fails in the same way.
  return ec == std::errc() && end == text.data() + text.size();
}

bool parseId(std::string_view word, UsbInterfaceTable::UsbId& id) {
  std::size_t colon = word.find(':');
  return colon != std::string_view::npos && parseHex16(word.substr(0, colon), id.vendorId) &&
         parseHex16(word.substr(colon + 1), id.productId);
}

} // namespace

UsbInterfaceTable UsbInterfaceTable::parse(std::string_view text, UsbError& error) {
  UsbInterfaceTable table;
  int lineNumber = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a further newline this was the last line, and the empty rest ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so messages give the line's place in the
    // file.
    ++lineNumber;
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty())
      continue;
    std::istringstream words{std::string(line)};
    std::string guidText;
    words >> guidText;
    // InterfaceGuid::parse ignores text after the closing brace, so the exact length is checked
    // here to refuse a GUID with something stuck to it.
    auto guid = guidText.size() == 38 ? InterfaceGuid::parse(guidText.c_str()) : std::nullopt;
    if (!guid) {
      error = {EINVAL, "interface table line " + std::to_string(lineNumber) + ": not a GUID"};
      return {};
    }
    std::string word;
    int ids = 0;
    for (; words >> word; ++ids) {
      UsbId id;
      if (!parseId(word, id)) {
        error = {EINVAL, "interface table line " + std::to_string(lineNumber) + ": \"" + word +
                             "\" is not vendor:product in hexadecimal"};
        return {};
      }
      table.add(*guid, id);
    }
    if (ids == 0) {
      error = {EINVAL, "interface table line " + std::to_string(lineNumber) + ": no USB ids"};
      return {};
    }
  }
  error = {};
  return table;
}

UsbInterfaceTable UsbInterfaceTable::load(const std::string& path, UsbError& error) {
  // A table is a few lines; anything near this size is not one.
  constexpr std::size_t kMaxTableBytes = 1 << 20;
  std::string text;
  const FileResult read = ReadRegularFile(path, kMaxTableBytes, text);
  if (!read.ok()) {
    error = {read.error, "cannot read the interface table " + path};
    return {};
  }
  return parse(text, error);
}

// A GUID may appear on several lines: their ids gather in one list, in order, and a repeated pair
// is kept once.
void UsbInterfaceTable::add(const InterfaceGuid& guid, UsbId id) {
  auto& ids = ids_[guid];
  if (std::find(ids.begin(), ids.end(), id) == ids.end())
    ids.push_back(id);
}

bool UsbInterfaceTable::carries(const InterfaceGuid& guid, std::uint16_t vendorId, std::uint16_t productId) const {
  auto found = ids_.find(guid);
  if (found == ids_.end())
    return false;
  UsbId id{vendorId, productId};
  return std::find(found->second.begin(), found->second.end(), id) != found->second.end();
}

} // namespace kr
