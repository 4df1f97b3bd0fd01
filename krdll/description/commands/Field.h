#pragma once

#include "krdll/description/tree/Element.h"

#include <cstdint>

// A named view of bytes in a command's transmit or reply buffer. The buffer
// belongs to the sequence; the command hands it over when the sequence is
// laid out.
class Field : public Element {
public:
  explicit Field(Root* root) : Element(root) {}

  void set_buffer(std::uint8_t* buffer) { buffer_ = buffer; }
  void dump(std::ostream& out) const override;
  // The number of buffer bytes the view reaches, counted from its buffer's
  // start; 64 bits, so that no range of int attributes wraps around.
  virtual std::int64_t extent_bytes() const = 0;

protected:
  // Logs "cmd buffer not set" when the view has no buffer yet.
  bool has_buffer() const;

  std::uint8_t* buffer_ = nullptr;
};
