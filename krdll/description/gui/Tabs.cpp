/*
 * Collects the tabs in document order and builds the records the host reads. Tabs are appended
 * while the document is parsed; closing the element then copies their captions, tags and levels
 * into a record array. The refresh and report passes walk the tabs in order and stop at the first
 * that fails.
 */
#include "krdll/description/gui/Tabs.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

namespace {

// The extra byte carries the terminating null, so a three-letter text takes 4 bytes.
std::unique_ptr<char[]> copy_text(const std::string& text) {
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

} // namespace

bool Tabs::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "title") != 0) {
      xml_log() << *this << "Unknown attribute:" << attribute[0] << '\n';
      return false;
    }
    title_ = attribute[1];
  }
  return true;
}

Element* Tabs::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "tab") != 0) {
    xml_log() << *this << "Unknown element:" << name << '\n';
    root_->stop_parser();
    return nullptr;
  }
  auto tab = std::make_unique<Tab>(root_, static_cast<std::uint32_t>(tabs_.size()));
  if (!tab->parse_attributes(name, attributes)) {
    xml_log() << *this << "tab invalid:" << *tab << '\n';
    root_->stop_parser();
    return nullptr;
  }
  return tabs_.emplace_back(std::move(tab)).get();
}

bool Tabs::end_element(const char* name) {
  if (!Element::end_element(name))
    return false;
  captions_.clear();
  tags_.clear();
  records_.assign(tabs_.size(), Kr_Gui_Tab{});
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    // caption and tags return temporary strings, so the records need text that outlives them. Each
    // array sits on the heap, and growing captions_ or tags_ moves only its owner, leaving the
    // record's pointer valid.
    captions_.push_back(copy_text(tabs_[i]->caption()));
    tags_.push_back(copy_text(tabs_[i]->tags()));
    records_[i].caption = captions_.back().get();
    records_[i].tags = tags_.back().get();
    records_[i].level = tabs_[i]->level();
  }
  return true;
}

void Tabs::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  write_indent(out);
  out << "Title:" << title_ << '\n';
  for (const auto& tab : tabs_)
    tab->dump(out);
}

const char* Tabs::title() {
  // strncpy adds no null when the title fills the 255 bytes it may write, hence the next line. A
  // 300-character title yields its first 255. The buffer is shared, so each call overwrites the
  // text an earlier one returned.
  std::strncpy(title_buffer_, title_.c_str(), sizeof title_buffer_ - 1);
  title_buffer_[sizeof title_buffer_ - 1] = '\0';
  return title_buffer_;
}

Tab* Tabs::tab_at(int index, bool report) {
  if (index >= 0 && index < tab_count())
    return tabs_[static_cast<std::size_t>(index)].get();
  if (report)
    xml_log() << *this << "index out of bounds:" << index << '\n';
  return nullptr;
}

Tab* Tabs::find_tab(const std::string& id, bool report) {
  for (const auto& tab : tabs_)
    if (tab->id() == id)
      return tab.get();
  if (report)
    xml_log() << *this << "id invalid:" << id << '\n';
  return nullptr;
}

bool Tabs::refresh_controls() {
  for (const auto& tab : tabs_)
    if (!tab->refresh_controls())
      return false;
  return true;
}

bool Tabs::send_gui_changes() {
  for (const auto& tab : tabs_)
    if (!tab->send_gui_changes())
      return false;
  return true;
}
