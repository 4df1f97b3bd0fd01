#pragma once

#include "krdll/description/values/Base_Val_Type.h"
#include "krdll/description/commands/Field.h"

#include <cstdint>

class Raw_Data;

// A byte range of a command's data bytes ("array"), filled from a byte list
// by the array actions.
class Field_Array : public Field, public Base_Val_Type {
public:
  explicit Field_Array(Root* root) : Field(root) {}

  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;
  std::int64_t extent_bytes() const override { return std::int64_t{start_byte_} + num_bytes_; }

  bool refresh(Root*) override { return true; }
  bool update_text() override { return true; }
  void print(std::ostream& out) const override { dump(out); }

  // Copies the list's bytes into the range, at most the range's size.
  bool load_raw_data(const Raw_Data& raw_data);

private:
  int start_byte_ = 0;
  int num_bytes_ = 0;
};
