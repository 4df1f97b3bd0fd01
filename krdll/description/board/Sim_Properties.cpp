/*
 * Collects the attributes of the element as text in a map without checking their keys. The getters
 * look a key up later, and only get_property converts the text to a number.
 */
#include "krdll/description/board/Sim_Properties.h"

#include "krdll/description/values/C_Number.h"

bool Sim_Properties::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  // emplace leaves a stored value alone, so the first value wins when a key comes again.
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2)
    properties_.emplace(attribute[0], attribute[1]);
  read_ = true;
  return true;
}

void Sim_Properties::dump(std::ostream& out) const {
  Element::dump(out);
  for (const auto& [key, value] : properties_)
    out << key << ":" << value << '\n';
}

bool Sim_Properties::get_property(const std::string& key, std::int32_t& value) const {
  const auto found = properties_.find(key);
  if (found == properties_.end()) {
    value = 0;
    return false;
  }
  value = c_strtol32(found->second);
  return true;
}

bool Sim_Properties::has_property(const std::string& key, std::string& value) const {
  const auto found = properties_.find(key);
  if (found == properties_.end()) {
    value.clear();
    return false;
  }
  value = found->second;
  return true;
}
