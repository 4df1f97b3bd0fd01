/*
 * Builds the default configuration from the element's own attributes and its other children, and
 * one further configuration per "capture_configuration" child. Each of these is bound to the
 * records at the current count, so the record arrays follow document order while the map is sorted
 * by name. at() bridges the two by taking the name from the record and looking it up in the map.
 */
#include "krdll/description/capture/Capture_Configurations.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Parse_Guard.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

namespace {

constexpr std::uint32_t frequency_changes_not_given = 85;

} // namespace

Capture_Configurations::Capture_Configurations(Root* root)
    : Element(root), default_(root, &default_public_, &default_private_) {}

bool Capture_Configurations::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  // The default configuration also needs an id and a name, so a pair for each is put in front. The
  // element's attributes follow, names and values alike copied one pointer at a time, and a later
  // pair overrides an earlier one.
  std::vector<const char*> defaults = {"id", "def", "name", "default"};
  for (const char** attribute = attributes; attribute && *attribute; ++attribute)
    defaults.push_back(*attribute);
  defaults.push_back(nullptr);
  const bool parsed = default_.parse_attributes(name, defaults.data());
  parse_guarded(*this, [this] { default_.refresh(); });
  // This must come after the refresh, which could bring the marker back from the value's text.
  // Updating the texts afterwards makes the 0 last through later refreshes.
  if (default_public_.sampling_freq_changes == frequency_changes_not_given)
    default_public_.sampling_freq_changes = 0;
  default_.update_texts();
  return parsed;
}

Element* Capture_Configurations::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "capture_configuration") == 0) {
    if (count() >= PUBLIC_KR_MAX_CONFIGURATIONS) {
      xml_log() << *this << "Too many configuraions:" << name << '\n';
      root_->stop_parser();
      return nullptr;
    }
    auto configuration = std::make_unique<Capture_Configuration>(root_, &public_[count()], &private_[count()]);
    if (!configuration->parse_attributes(name, attributes)) {
      xml_log() << *this << "Capture configuration invalid:" << *configuration << '\n';
      root_->stop_parser();
      return nullptr;
    }
    Capture_Configuration* added = configuration.get();
    // try_emplace does not move from its argument when the name is taken, so the pointer is still
    // valid for shadowed_. Keeping the object alive matters because it is returned to the parser,
    // which goes on to fill it.
    if (!configurations_.try_emplace(added->name(), std::move(configuration)).second)
      shadowed_.push_back(std::move(configuration));
    return added;
  }
  // Any other element counts as a setting of the default configuration, which accepts or refuses
  // it.
  Element* child = default_.create_child(name, attributes);
  if (!child) {
    xml_log() << *this << "Default settings invalid:" << default_ << '\n';
    root_->stop_parser();
  }
  return child;
}

void Capture_Configurations::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  default_.dump(out);
  for (const auto& [name, configuration] : configurations_)
    configuration->dump(out);
}

Capture_Configuration* Capture_Configurations::find(const std::string& name, bool report) {
  const auto found = configurations_.find(name);
  if (found != configurations_.end())
    return found->second.get();
  if (report)
    xml_log() << *this << "id not found:" << name << '\n';
  return nullptr;
}

Capture_Configuration* Capture_Configurations::at(int index) {
  if (index < 0 || index >= count()) {
    xml_log() << *this << "index out of bounds:" << index << '\n';
    return nullptr;
  }
  // A record without a name is looked up as an empty text, since a std::string cannot be built
  // from null.
  const char* name = public_[index].Name;
  return find(name ? name : "", true);
}

bool Capture_Configurations::refresh() {
  for (const auto& [name, configuration] : configurations_)
    if (!configuration->refresh())
      return false;
  return default_.refresh();
}

bool Capture_Configurations::update_texts() {
  for (const auto& [name, configuration] : configurations_)
    if (!configuration->update_texts())
      return false;
  return default_.update_texts();
}
