/*
 * Stores each parsed board under a key made of its three ids and finds it again by the same key.
 * Both sides go through Board_Property::board_key(), so they agree on the layout.
 */
#include "krdll/description/board/Board_Properties.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Read_Entry.h"
#include "krdll/description/board/Vid_Pid_Unknown.h"

Element* Board_Properties::create_child(const char* name, const char** attributes) {
  auto entry = read_entry<Board_Property>(*this, "board", "Property invalid:", name, attributes);
  if (!entry)
    return nullptr;
  // Computed before the entry is moved into the map, since it reads the ids from it.
  const auto key = Board_Property::board_key(entry->vid(), entry->pid(), entry->did());
  const auto [position, stored] = boards_.try_emplace(key, std::move(entry));
  return stored ? position->second.get() : nullptr;
}

void Board_Properties::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  for (const auto& [key, board] : boards_)
    board->dump(out);
}

Board_Property* Board_Properties::find_board_property(std::int32_t vid, std::int32_t pid, std::int32_t did) const {
  auto found = boards_.find(Board_Property::board_key(vid, pid, did));
  // Second try for a board without an entry of its own: ids 1, 2, 3 look up 0x200040003, then
  // 0x200050000, the key with no_did.
  if (found == boards_.end())
    found = boards_.find(Board_Property::board_key(vid, pid, Board_Property::no_did));
  if (found == boards_.end())
    throw Vid_Pid_Unknown();
  return found->second.get();
}
