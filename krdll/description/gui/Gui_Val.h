/*
 * Links a typed value to a record member so that a host record can overwrite it.
 */
#pragma once

#include "krdll/description/gui/Gui_Field.h"
#include "krdll/description/values/Record_Val.h"

#include <cstring>

// A control value bound to one member of the control's definition record.
template <typename T> class Gui_Val : public Record_Val<T>, public Gui_Field {
public:
  using Record_Val<T>::Record_Val;

  virtual bool set_from_gui(const T& value) { return this->set(value); }

  void take_from_host(const KrControlDefinition& host, const KrControlDefinition& own) override {
    // The member must lie inside own: one that starts 16 bytes into own is read 16 bytes into
    // host.
    const auto offset = static_cast<const char*>(this->member()) - reinterpret_cast<const char*>(&own);
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&host) + offset, sizeof(T));
    set_from_gui(value);
    this->update_text();
  }
};
