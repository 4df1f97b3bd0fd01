#pragma once

#include "krdll/description/values/Basic_Val_Type.h"

#include <cstring>
#include <type_traits>

// A typed value for a member of a host record. Those records are packed on
// 4-byte boundaries, so a double or pointer member may sit where a plain
// pointer to it must not be used; the value therefore works on an aligned
// copy and writes every change through to the member byte by byte. All
// writes of the member go through the value.
template <typename T> class Record_Val : public Basic_Val_Type<T> {
public:
  explicit Record_Val(void* member) : Basic_Val_Type<T>(&copy_), member_(member) {
    // A text member points at the value's own (empty) text from the start:
    // whatever it pointed at before may belong to a value that is gone.
    if constexpr (std::is_same_v<T, char*>) {
      copy_ = this->buffer_;
      write_through();
    } else {
      std::memcpy(&copy_, member_, sizeof(T));
    }
  }

  bool set(const T& value) override {
    const bool result = Basic_Val_Type<T>::set(value);
    write_through();
    return result;
  }

  bool update_text() override {
    const bool result = Basic_Val_Type<T>::update_text();
    write_through();
    return result;
  }

  // The member's address inside its record.
  void* member() const { return member_; }

private:
  void write_through() { std::memcpy(member_, &copy_, sizeof(T)); }

  T copy_{};
  void* member_;
};
