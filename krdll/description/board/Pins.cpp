/*
 * Keeps each parsed line in a table indexed by its slot and passes the table to the firmware in up
 * to two packets. create_child fills the slots while the description is parsed; configure_lines
 * later walks them in slot order and hands its packets to send, which waits for a one-byte reply.
 */
#include "krdll/description/board/Pins.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/board/Pin_Lines.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"
#include "krdll/api/board_protocol.h"
#include "krdll/api/rsp_def.h"

#include <cstring>
#include <vector>

Element* Pins::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "line") != 0) {
    xml_log() << *this << "Unknown element:" << name << '\n';
    root_->stop_parser();
    return nullptr;
  }
  auto line = std::make_unique<Line>(root_);
  if (!line->parse_attributes(name, attributes)) {
    xml_log() << *this << "line invalid:" << *line << '\n';
    root_->stop_parser();
    return nullptr;
  }
  const int slot = pin_slot_index(line->line_id(), line->set_id());
  // An occupied slot means that this line, for an SPI line of the same set, was given before; the
  // earlier one stays and the parse stops.
  if (slots_[slot]) {
    xml_log() << *this << "line already defined:" << *line << '\n';
    root_->stop_parser();
    return nullptr;
  }
  slots_[slot] = std::move(line);
  return slots_[slot].get();
}

const Line* Pins::line_at(int slot) const {
  if (slot < 0 || slot >= slot_count)
    return nullptr;
  return slots_[slot].get();
}

bool Pins::send(const std::vector<unsigned char>& packet) {
  std::vector<unsigned char> bytes = packet;
  // Starting from failure means that only a received success byte can make send return true.
  unsigned char reply = RSP_FAILURE;
  return root_->bulk_usb_tx(static_cast<KrWord>(bytes.size()), bytes.data()) && root_->bulk_usb_rx(1, &reply) &&
         reply == RSP_SUCCESS;
}

bool Pins::configure_lines() {
  std::vector<unsigned char> config = {CMD_ID_PIN_CONFIG, 0};
  std::vector<int> outputs;
  for (int slot = 0; slot < slot_count; ++slot) {
    const Line* line = slots_[slot].get();
    if (!line || !line->used())
      continue;
    config.push_back(static_cast<unsigned char>(slot));
    config.push_back(kr::pin_config_byte(line->port_id(), line->bit(), line->output()));
    if (line->output())
      outputs.push_back(slot);
  }
  // Each line takes two bytes after the two-byte header: three used lines make 8 bytes, and (8 -
  // 2) / 2 gives 3.
  config[CMD_INDEX_PIN_CONFIG_NUM_PINS] = static_cast<unsigned char>((config.size() - 2) / 2);
  if (!send(config))
    return false;
  if (outputs.empty())
    return true;

  std::vector<unsigned char> drive(CMD_SIZE_SEQ);
  for (int slot : outputs) {
    // The level is set before the driver is enabled, so the pin starts out low. Slot 3 gives
    // operand 0x03 to set it low and 0x83 to enable it.
    drive.insert(drive.end(), {ITEM_ID_PIN_SET, static_cast<unsigned char>(slot)});
    drive.insert(drive.end(), {ITEM_ID_PIN_OUTPUT_ENABLE, static_cast<unsigned char>(slot | 0x80)});
  }
  kr::put_seq_header(drive.data(), static_cast<unsigned>(2 * outputs.size()),
                     static_cast<unsigned>(drive.size() - CMD_SIZE_SEQ));
  return send(drive);
}

void Pins::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  for (const auto& line : slots_)
    if (line)
      line->dump(out);
}
