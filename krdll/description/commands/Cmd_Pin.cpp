/*
 * Parses a line, a set and a level, and writes an item whose single data byte combines all three.
 * The derived class names the level attribute, picks the item id and decides through parse_level
 * which levels it accepts.
 */
#include "krdll/description/commands/Cmd_Pin.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/description/commands/Pin_Byte.h"
#include "krdll/description/board/Pin_Lines.h"
#include "krdll/description/tree/Xml_Log.h"
#include "krdll/api/cmd_seq_def.h"

#include <cstring>
#include <memory>

Cmd::Attribute Cmd_Pin::parse_kind_attribute(const char* name, const char* value) {
  if (std::strcmp(name, "line_id") == 0) {
    // The looked-up line goes into an int first and is narrowed to the member once the name is
    // known.
    int line = 0;
    if (!pin_line_id(value, line)) {
      xml_log() << *this << "line unknown:" << value << '\n';
      return Attribute::refused;
    }
    line_id_ = static_cast<unsigned char>(line);
  } else if (std::strcmp(name, "set_id") == 0) {
    set_id_ = static_cast<unsigned char>(c_strtol(value));
  } else if (std::strcmp(name, level_name_) == 0) {
    // The derived class's verdict is passed on, so a refused level is not reported as accepted.
    return parse_level(value);
  } else {
    return Attribute::unknown;
  }
  return Attribute::accepted;
}

bool Cmd_Pin::finish_attributes() {
  if (line_id_ == no_pin_line) {
    xml_log() << *this << "line_id not set" << '\n';
    return false;
  }
  tx_size_ = ITEM_SIZE_PIN_SET;
  return true;
}

void Cmd_Pin::write_item() {
  tx_[ITEM_INDEX_ID] = item_id_;
  tx_[ITEM_INDEX_PIN_SET_DATA] = Pin_Byte::output_byte(level_, line_id_, set_id_);
}

void Cmd_Pin::create_values() {
  // One byte carries all three values, so each Pin_Byte gets its own variable and pointers to all
  // three parts.
  std::uint8_t* output = tx_ + ITEM_INDEX_PIN_SET_DATA;
  add_value("line_id", std::make_unique<Pin_Byte>(&line_id_, output, &level_, &line_id_, &set_id_));
  add_value(level_name_, std::make_unique<Pin_Byte>(&level_, output, &level_, &line_id_, &set_id_));
  add_value("set_id", std::make_unique<Pin_Byte>(&set_id_, output, &level_, &line_id_, &set_id_));
}

void Cmd_Pin::dump_kind(std::ostream& out) const {
  out << level_name_ << ':' << int(level_) << " line_id:" << int(line_id_) << " set_id:" << int(set_id_);
}
