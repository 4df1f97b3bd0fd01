/*
 * Builds the list one child at a time while a document is parsed, and prints its numbers on one
 * indented line.
 */
#include "krdll/description/tree/Number_List.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Read_Entry.h"

Element* Number_List::create_child(const char* name, const char** attributes) {
  auto item = read_entry<Number_List_Item>(*this, "number", "number invalid:", name, attributes);
  // The list owns the entry; the plain pointer handed back stays good when the vector grows, as
  // only the unique_ptr moves.
  return item ? items_.emplace_back(std::move(item)).get() : nullptr;
}

void Number_List::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  write_indent(out);
  for (const auto& item : items_)
    out << item->number() << ' ';
  out << '\n';
}
