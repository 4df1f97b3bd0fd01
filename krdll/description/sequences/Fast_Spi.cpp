/*
 * Builds a fast-SPI packet from the description and exchanges it with the board. Attributes give
 * the step count and SPI set, and children add raw data and bitfields. end_element then sizes both
 * buffers and attaches the values to them, so nothing can be drawn, read or sent before it. At run
 * time pre_execute_cmds lays down the raw data, and execute sends the packet and fills the reply
 * that the receiving bitfields read.
 */
#include "krdll/description/sequences/Fast_Spi.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/description/sequences/Fast_Spi_Bitfield.h"
#include "krdll/description/sequences/Fast_Spi_Port_Id.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"
#include "krdll/api/cmd_def.h"

#include <algorithm>
#include <cstring>

Fast_Spi::Fast_Spi(Root* root) : Seq(root) {
  auto dummy = std::make_unique<Dummy_Cmd>(root);
  const char* id[] = {"id", "cmd", nullptr};
  dummy->parse_attributes("cmd", id);
  // cmds_ owns the command; dummy_ only borrows it, to add values later.
  dummy_ = dummy.get();
  cmds_.push_back(std::move(dummy));
}

bool Fast_Spi::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "id") == 0) {
      id_ = attribute[1];
    } else if (std::strcmp(attribute[0], "spi_set_id") == 0) {
      spi_set_id_ = static_cast<unsigned char>(c_strtol(attribute[1]));
      spi_set_id_given_ = true;
    } else if (std::strcmp(attribute[0], "num_cmds") == 0) {
      num_steps_ = static_cast<unsigned char>(c_strtol(attribute[1]));
    } else {
      xml_log() << *this << "Unknown attribute:" << attribute[0] << '\n';
      return false;
    }
  }
  if (num_steps_ == 0) {
    xml_log() << *this << "number of commands not specified or invalid" << '\n';
    return false;
  }
  // 0 is also the field's starting value, so the flag tells an omitted set from set 0.
  if (!spi_set_id_given_) {
    xml_log() << *this << "spi_set_id must be specified" << '\n';
    return false;
  }
  return true;
}

Element* Fast_Spi::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "raw_data") == 0) {
    auto raw_data = std::make_unique<Raw_Data>(root_, num_steps_);
    if (!raw_data->parse_attributes(name, attributes)) {
      xml_log() << *this << "raw_data invalid:" << *raw_data << '\n';
      root_->stop_parser();
      return nullptr;
    }
    raw_data_ = std::move(raw_data);
    return raw_data_.get();
  }
  if (std::strcmp(name, "fast_spi_bitfield") == 0) {
    // The bitfield gets the address of the set number, not a copy, so choosing another set later
    // also moves its line.
    auto bitfield = std::make_unique<Fast_Spi_Bitfield>(root_, &spi_set_id_);
    if (!bitfield->parse_attributes(name, attributes)) {
      xml_log() << *this << "bitfield invalid:" << *bitfield << '\n';
      root_->stop_parser();
      return nullptr;
    }
    Fast_Spi_Bitfield* added = bitfield.get();
    bitfields_.push_back(added);
    dummy_->add_value(added->id(), std::move(bitfield));
    return added;
  }
  xml_log() << *this << "Unknown element:" << name << '\n';
  return nullptr;
}

bool Fast_Spi::end_element(const char* name) {
  if (name_ != name)
    return false;
  // The buffers get their final size before pointers into them are handed out. Resizing either one
  // later would leave the bitfields and the port value pointing at freed memory.
  rx_.assign(num_steps_, 0);
  tx_.assign(static_cast<std::size_t>(num_steps_) + CMD_INDEX_FAST_SPI_CMDS_START, 0);
  tx_[0] = CMD_ID_FAST_SPI;
  tx_[CMD_INDEX_FAST_SPI_NUM_CMDS] = num_steps_;
  tx_[CMD_INDEX_FAST_SPI_PORT] = fast_spi_port_of_set(root_, spi_set_id_);
  auto port_id = std::make_unique<Fast_Spi_Port_Id>(&spi_set_id_, &tx_[CMD_INDEX_FAST_SPI_PORT], root_);
  port_id->update_text();
  dummy_->add_value("spi_set_id", std::move(port_id));
  // With ofs 4 and 8 bits the extent is 4 + 2 * 8 = 20, so the block needs at least 20 steps. A
  // refused bitfield gets no buffer, and the loop goes on to check the others.
  for (Fast_Spi_Bitfield* bitfield : bitfields_) {
    // Each value bit takes two steps; none may lie past the block's last step.
    if (bitfield->extent_bytes() > num_steps_) {
      xml_log() << *this << "bitfield reaches past the last step:" << *bitfield << '\n';
      root_->stop_parser();
      continue;
    }
    // Sending bitfields start behind the packet header, receiving ones at the start of the reply,
    // so an offset means the same step in both.
    bitfield->set_buffer(bitfield->tx() ? tx_.data() + CMD_INDEX_FAST_SPI_CMDS_START : rx_.data());
  }
  return true;
}

// Overwrites steps from the first one on, including what bitfields have drawn there, so values
// must be set after this call to survive. Raw data shorter than the block leaves the remaining
// steps as they were.
bool Fast_Spi::pre_execute_cmds() {
  if (raw_data_ && !tx_.empty())
    std::copy_n(raw_data_->data(), std::min<int>(raw_data_->size(), num_steps_),
                tx_.data() + CMD_INDEX_FAST_SPI_CMDS_START);
  return true;
}

bool Fast_Spi::execute() {
  // The packet is empty until end_element has built it.
  if (tx_.empty())
    return false;
  if (!root_->bulk_usb_tx(static_cast<KrWord>(tx_.size()), tx_.data()))
    return false;
  return root_->bulk_usb_rx(num_steps_, rx_.data());
}

void Fast_Spi::dump(std::ostream& out) const {
  Seq::dump(out);
  if (raw_data_)
    raw_data_->dump(out);
  else
    out << "raw_data:NULL\n";
  out << *dummy_ << "num_cmds:" << int(num_steps_) << '\n';
}
