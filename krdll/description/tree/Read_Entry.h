#pragma once

#include "krdll/description/tree/Element.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>
#include <memory>

// A list element's only child: builds the entry and lets it read its
// attributes. A refused entry or any other child name is logged against
// the list and stops the parse; the result is then null.
template <typename Entry>
std::unique_ptr<Entry> read_entry(Element& list, const char* entry_name, const char* refused_text, const char* name,
                                  const char** attributes) {
  if (std::strcmp(name, entry_name) != 0) {
    xml_log() << list << "Unknown element:" << name << '\n';
    list.root()->stop_parser();
    return nullptr;
  }
  auto entry = std::make_unique<Entry>(list.root());
  if (entry->parse_attributes(name, attributes))
    return entry;
  xml_log() << list << refused_text << *entry << '\n';
  list.root()->stop_parser();
  return nullptr;
}
