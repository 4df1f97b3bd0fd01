#pragma once

#include "krdll/description/tree/Element.h"

#include <cstdint>
#include <string>

// One "number" of a channel-selection or LSB-position list. Its text is read
// when the element closes: everything before the first digit is skipped,
// then a decimal, "0x" hexadecimal or leading-0 octal number is taken, at
// most 2147483647; 0 when there is none.
class Number_List_Item : public Element {
public:
  using Element::Element;

  void character_data(const char* text, int length) override;
  bool end_element(const char* name) override;

  std::uint32_t number() const { return number_; }

private:
  std::string text_;
  std::uint32_t number_ = 0;
};
