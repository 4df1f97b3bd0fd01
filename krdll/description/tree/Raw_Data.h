#pragma once

#include "krdll/description/tree/Element.h"

#include <cstdint>
#include <string>
#include <vector>

// A byte list written in a description ("raw_data"): numbers in C notation
// separated by commas, read into a zero-filled array of a fixed size.
class Raw_Data : public Element {
public:
  Raw_Data(Root* root, int size);

  void character_data(const char* text, int length) override;
  // At its own end tag the collected text becomes the bytes: empty pieces are
  // skipped, and the list ends at the size or at a piece without a number.
  bool end_element(const char* name) override;
  void dump(std::ostream& out) const override;

  int size() const { return static_cast<int>(bytes_.size()); }
  int count() const { return count_; }
  const std::uint8_t* data() const { return bytes_.data(); }

private:
  std::string text_;
  int count_ = 0;
  std::vector<std::uint8_t> bytes_;
};
