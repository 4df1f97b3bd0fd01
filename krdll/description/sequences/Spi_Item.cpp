/*
 * Reads the SPI bit count and mode from attributes and writes them as the item header. The members
 * keep the parsed defaults, while a packet's own header may hold other values, so dump can show
 * both.
 */
#include "krdll/description/sequences/Spi_Item.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/description/tree/Xml_Log.h"
#include "krdll/api/cmd_seq_def.h"

#include <cstring>

Cmd::Attribute Spi_Item::parse(const Element& cmd, const char* name, const char* value) {
  if (std::strcmp(name, "num_bits") == 0) {
    num_bits_ = static_cast<unsigned char>(c_strtol(value));
  } else if (std::strcmp(name, "mode") == 0) {
    mode_ = static_cast<unsigned char>(c_strtol(value));
    // SPI_MODE_3 is the highest mode accepted. The member is already changed when a larger one is
    // refused.
    if (mode_ > SPI_MODE_3) {
      xml_log() << cmd << "mode unknown:" << value << '\n';
      return Cmd::Attribute::refused;
    }
  } else {
    return Cmd::Attribute::unknown;
  }
  return Cmd::Attribute::accepted;
}

void Spi_Item::write(std::uint8_t* tx, std::uint8_t item_id) const {
  tx[ITEM_INDEX_ID] = item_id;
  tx[ITEM_INDEX_SPI_MODE] = mode_;
  tx[ITEM_INDEX_SPI_BITS] = num_bits_;
}

void Spi_Item::dump(std::ostream& out, const std::uint8_t* tx) const {
  out << "default num_bits:" << int(num_bits_) << " default spi_mode:" << int(mode_);
  // A null tx leaves only the defaults to print.
  if (tx)
    out << " current num_bits:" << int(tx[ITEM_INDEX_SPI_BITS]) << " current spi_mode:" << int(tx[ITEM_INDEX_SPI_MODE]);
}
