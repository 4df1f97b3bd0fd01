#pragma once

#include "krdll/description/gui/Gui_Val.h"

#include <cstdint>

// The checked value of a radio button: a button that is or becomes
// unchecked is never reported to the host, so every set to 0 clears the
// control's change flag.
class Radio_Check_Changed : public Gui_Val<std::uint32_t> {
public:
  Radio_Check_Changed(void* member, unsigned char* change_flag)
      : Gui_Val<std::uint32_t>(member), change_flag_(change_flag) {}

  bool set(const std::uint32_t& value) override {
    const bool result = Gui_Val<std::uint32_t>::set(value);
    if (value == 0)
      *change_flag_ = 0;
    return result;
  }

private:
  unsigned char* change_flag_;
};
