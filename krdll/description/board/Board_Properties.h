#pragma once

#include "krdll/description/board/Board_Property.h"
#include "krdll/description/tree/Element.h"

#include <cstdint>
#include <map>
#include <memory>

// The capture boards of the catalogue (element "board_properties"), by key.
class Board_Properties : public Element {
public:
  using Element::Element;

  // An entry whose key is already present is dropped; the first one stays.
  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  // The entry for the ids, else the entry without device id for the VID and
  // PID; throws Vid_Pid_Unknown when neither exists.
  Board_Property* find_board_property(std::int32_t vid, std::int32_t pid, std::int32_t did) const;

private:
  std::map<std::uint64_t, std::unique_ptr<Board_Property>> boards_;
};
