/*
 * Reads the "dev_addr" and "num_bytes" attributes, then writes them as a three-byte item header at
 * the start of the caller's buffer. The attributes must be parsed before check, data_size or write
 * gives a useful result.
 */
#include "krdll/description/sequences/I2c_Item.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/description/tree/Xml_Log.h"
#include "krdll/api/cmd_seq_def.h"

#include <cstring>

Cmd::Attribute I2c_Item::parse(const char* name, const char* value) {
  if (std::strcmp(name, "dev_addr") == 0) {
    dev_addr_ = static_cast<unsigned char>(c_strtol(value));
  } else if (std::strcmp(name, "num_bytes") == 0) {
    num_bytes_ = static_cast<unsigned char>(c_strtol(value));
    // The text is kept because the number is narrowed to a byte: "256" is stored as 0, and check
    // can still log what was written.
    num_bytes_text_ = value;
  } else {
    return Cmd::Attribute::unknown;
  }
  return Cmd::Attribute::accepted;
}

bool I2c_Item::check(const Element& cmd) const {
  if (num_bytes_ != 0)
    return true;
  xml_log() << cmd << "num_bytes out of range:" << num_bytes_text_ << '\n';
  return false;
}

void I2c_Item::write(std::uint8_t* tx, std::uint8_t item_id) const {
  tx[ITEM_INDEX_ID] = item_id;
  tx[ITEM_INDEX_I2C_ADDR] = dev_addr_;
  tx[ITEM_INDEX_I2C_NUM_BYTES] = num_bytes_;
}

void I2c_Item::dump(std::ostream& out) const {
  out << "num_bytes:" << int(num_bytes_) << " dev_addr:" << int(dev_addr_);
}
