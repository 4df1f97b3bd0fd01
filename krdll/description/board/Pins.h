#pragma once

#include "krdll/description/tree/Element.h"
#include "krdll/description/board/Line.h"

#include <array>
#include <memory>
#include <vector>

// The board's FPGA port lines ("pins"), one per pin slot. At board start the
// map goes to the firmware; pin commands and fast-SPI blocks address lines
// through the same slots.
class Pins : public Element {
public:
  static constexpr int slot_count = 73;

  using Element::Element;

  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  // Sends the line configuration, then drives every output low and enables
  // its driver; each step must be answered with success. False at once on a
  // failure, so nothing more is sent.
  bool configure_lines();
  // The line in that slot, or null (also for a slot outside the table).
  const Line* line_at(int slot) const;

private:
  bool send(const std::vector<unsigned char>& packet);

  std::array<std::unique_ptr<Line>, slot_count> slots_;
};
