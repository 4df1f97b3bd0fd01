/*
 * Gathers an entry's text, which may arrive in several calls, and turns it into a number once the
 * element's own end tag is accepted.
 */
#include "krdll/description/tree/Number_List_Item.h"

#include "krdll/description/values/C_Number.h"

#include <algorithm>
#include <cctype>

namespace {

std::string collect_number(const std::string& text) {
  const auto first_digit = std::find_if(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
  std::string collected;
  for (auto c = first_digit; c != text.end(); ++c) {
    const auto ch = static_cast<unsigned char>(*c);
    // Letters a to f count only after a leading 0x: "12ab" gives "12", while "0X1Fg" gives "0x1F".
    const bool hex = collected.size() >= 2 && collected[1] == 'x';
    if (std::isdigit(ch) || (hex && std::isxdigit(ch)))
      collected += *c;
    else if ((ch == 'x' || ch == 'X') && collected == "0")
      collected += 'x';
    else
      break;
  }
  return collected;
}

} // namespace

void Number_List_Item::character_data(const char* text, int length) { text_.append(text, length); }

bool Number_List_Item::end_element(const char* name) {
  if (!Element::end_element(name))
    return false;
  const std::string collected = collect_number(text_);
  // A bare "0x" has no digits after the prefix, so it counts as no number.
  if (collected.empty() || collected == "0x")
    number_ = 0;
  else
    number_ = static_cast<std::uint32_t>(std::min<std::int64_t>(c_strtol(collected), 2147483647));
  return true;
}
