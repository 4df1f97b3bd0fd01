/*
 * Collects the views and the optional byte list that a command's child elements declare over its
 * data bytes. Children are made during the parse, the reach of the views is tested at the
 * command's end tag, and set_buffers later points the views that fit at the bytes. pre_execute
 * then copies the byte list into the transmit buffer ahead of a run.
 */
#include "krdll/description/commands/Cmd_Data.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/commands/Field_Array.h"
#include "krdll/description/commands/Field_Bitfield.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <algorithm>
#include <cstring>

template <typename View>
Element* Cmd_Data::add_view(const char* name, const char** attributes, const char* refused_text) {
  auto view = std::make_unique<View>(root_);
  if (!view->parse_attributes(name, attributes)) {
    xml_log() << *this << refused_text << *view << '\n';
    root_->stop_parser();
    return nullptr;
  }
  // Taken before the unique_ptr is moved from; views_ keeps plain pointers and does not own the
  // views.
  View* added = view.get();
  views_.push_back(added);
  add_value(added->id(), std::move(view));
  return added;
}

// A true result means the name was recognised, even if the child was refused and is null.
bool Cmd_Data::create_kind_child(const char* name, const char** attributes, Element*& child) {
  if (std::strcmp(name, "bitfield") == 0) {
    child = add_view<Field_Bitfield>(name, attributes, "bitfield invalid:");
    return true;
  }
  if (std::strcmp(name, "array") == 0) {
    child = add_view<Field_Array>(name, attributes, "array invalid:");
    return true;
  }
  if (write_ && std::strcmp(name, "raw_data") == 0) {
    auto raw_data = std::make_unique<Raw_Data>(root_, data_size());
    if (!raw_data->parse_attributes(name, attributes)) {
      xml_log() << *this << "raw_data invalid:" << *raw_data << '\n';
      root_->stop_parser();
      child = nullptr;
      return true;
    }
    raw_data_ = std::move(raw_data);
    child = raw_data_.get();
    return true;
  }
  return false;
}

bool Cmd_Data::end_element(const char* name) {
  if (name_ != name)
    return false;
  // An extent of 5 bytes in a command with 4 data bytes stops the parse.
  for (const Field* view : views_) {
    if (view->extent_bytes() > data_size()) {
      xml_log() << *this << "view reaches past the command's data bytes:" << *view << '\n';
      root_->stop_parser();
      break;
    }
  }
  return true;
}

void Cmd_Data::set_buffers(std::uint8_t* tx, std::uint8_t* rx) {
  tx_ = tx;
  rx_ = rx;
  // A view refused at the end tag never gets bytes, even if the tree is used after the failed load.
  for (Field* view : views_)
    if (view->extent_bytes() <= data_size())
      view->set_buffer(data_bytes());
  Cmd::set_buffers(tx, rx);
}

bool Cmd_Data::pre_execute() {
  // The smaller size wins: for 4 data bytes, a 6-byte list is cut to 4, and a 2-byte list leaves
  // the last 2 bytes unchanged.
  if (write_ && raw_data_ && tx_)
    std::copy_n(raw_data_->data(), std::min(raw_data_->size(), data_size()), tx_ + 3);
  return true;
}

void Cmd_Data::dump_children(std::ostream& out) const {
  Dump_Nesting nesting;
  for (const Field* view : views_)
    view->dump(out);
  if (raw_data_)
    raw_data_->dump(out);
}
