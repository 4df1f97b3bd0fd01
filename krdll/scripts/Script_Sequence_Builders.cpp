// The sequence builders a device script calls: each appends one item to the
// script's CMD_ID_SEQ packet. Bytes 0 to 5 stay free for the header, which
// the sequence request writes when it sends the packet.
#include "krdll/api/cmd_seq_def.h"
#include "krdll/api/script_dll_functions.h"
#include "krdll/scripts/Script_Input_Check.h"

#include <cstdint>
#include <cstring>

namespace {

// Doubles as the start value of tx_used and as the lower bound in valid, so the first item lands
// at offset 6.
constexpr KrWord header_size = 6;
// The item layouts give bit and byte counts one byte.
constexpr KrWord max_item_count = 255;
// The longest item: an I2C write of 255 bytes.
constexpr std::size_t max_item_size = 3 + max_item_count;

// Collects one item outside the packet, so append can check its final size before it touches the
// script's buffer. The bytes start as zeros, which the SPI write builder relies on when it only
// sets bits.
struct Item {
  std::uint8_t bytes[max_item_size] = {};
  std::size_t size = 0;

  // Keeps the low 8 bits only, so 0x1234 adds 0x34; word16 and word32 depend on this when they
  // pass shifted but unmasked values. There is no bounds check here: builders with a variable
  // length limit their count to 255 before they fill an item.
  Item& operator<<(KrWord byte) {
    bytes[size++] = static_cast<std::uint8_t>(byte);
    return *this;
  }
  // Most significant byte first.
  Item& word16(KrWord value) { return *this << (value >> 8) << value; }
  // Least significant byte first.
  Item& word32(KrWord value) { return *this << value << (value >> 8) << (value >> 16) << (value >> 24); }
};

// A usable builder state: the script's record, its buffer, and a use count
// that lies within the buffer and past the header.
bool valid(const char* function, const Sequence_Request* req) {
  using Check = Script_Input_Check;
  // The order matters: req has to be known as non-null before its tx_buf is read.
  if (!Check::present(function, req, "req") || !Check::present(function, req->tx_buf, "req->tx_buf"))
    return false;
  // script_seq_init sets tx_used to 6 and append only raises it, so a smaller value means the
  // record was not started. A completely full buffer, with tx_used equal to tx_buf_size, still
  // passes.
  if (req->tx_used < header_size || req->tx_used > req->tx_buf_size) {
    Check::refuse(function, "req is not a sequence started by script_seq_init", INTERFACE_RET_ERROR);
    return false;
  }
  return true;
}

// Steps every item shares: check the record, refuse an item that does not
// fit (the sequence stays as it was), copy the item behind the used bytes
// and count it with the reply bytes it will produce.
Interface_Ret append(const char* function, Sequence_Request* req, const Item& item, KrWord reply) {
  if (!valid(function, req))
    return INTERFACE_RET_ERROR;
  // The sum is taken in 64 bits so that it cannot wrap. With 6 bytes used in a buffer of 10, an
  // item of 4 bytes fits exactly and one of 5 is refused.
  if (std::uint64_t(req->tx_used) + item.size > req->tx_buf_size)
    return INTERFACE_RET_ERROR_BUFFER_TOO_SMALL;
  // The reply total is held against the general length limit, not against the receive buffer,
  // which this function does not get. It comes before the copy so that this refusal, too, leaves
  // the record unchanged.
  if (std::uint64_t(req->rx_required) + reply > Script_Input_Check::max_length)
    return Script_Input_Check::refuse(function, "reply too long", INTERFACE_RET_ERROR_BUFFER_TOO_SMALL);
  std::memcpy(req->tx_buf + req->tx_used, item.bytes, item.size);
  req->tx_used += static_cast<KrWord>(item.size);
  req->rx_required += reply;
  ++req->num_cmds;
  return INTERFACE_RET_OK;
}

Interface_Ret refuse_count(const char* function, const char* what) {
  return Script_Input_Check::refuse(function, what, INTERFACE_RET_ERROR_BITWIDTH_INVALID);
}

// Rounds up to whole bytes: 0 bits give 0, 8 give 1, 9 give 2 and the limit of 255 gives 32.
KrWord spi_bytes(KrWord num_bits) { return (num_bits + 7) / 8; }

} // namespace

// Ties both records to the caller's buffers, which are kept by pointer and so must outlive the
// sequence. Calling it again on the same records drops the items added so far. The receive buffer
// is required even when no item will reply.
Interface_Ret script_seq_init(Sequence_Request* req, Sequence_Response* rsp, uint8_t* tx_buf, KrWord tx_buf_size,
                              uint8_t* rx_buf, KrWord rx_buf_size) {
  if (!Script_Input_Check::present("script_seq_init", req, "req") ||
      !Script_Input_Check::present("script_seq_init", rsp, "rsp"))
    return INTERFACE_RET_ERROR;
  // A send buffer of exactly 6 bytes is accepted, though no item can then be added.
  if (!tx_buf || tx_buf_size < header_size || !rx_buf || rx_buf_size == 0)
    return INTERFACE_RET_ERROR_BUFFER_TOO_SMALL;
  *req = {tx_buf, tx_buf_size, header_size, 1, 0};
  *rsp = {rx_buf, rx_buf_size, 0};
  return INTERFACE_RET_OK;
}

Interface_Ret script_seq_add_cmd_idle(Sequence_Request* req, KrWord num_bits, KrWord spi_mode) {
  // The count is stored in one byte, so 256 would go out as 0.
  if (num_bits > max_item_count)
    return refuse_count("script_seq_add_cmd_idle", "num_bits above 255");
  Item item;
  item << ITEM_ID_SPI_IDLE << spi_mode << num_bits;
  return append("script_seq_add_cmd_idle", req, item, 0);
}

// Reserves whole reply bytes, so 12 bits count as 2. script_seq_get_return_cmd_rd rounds the same
// way and needs the same num_bits, or the readers after it start at the wrong byte.
Interface_Ret script_seq_add_cmd_rd(Sequence_Request* req, KrWord num_bits, KrWord spi_mode) {
  if (num_bits > max_item_count)
    return refuse_count("script_seq_add_cmd_rd", "num_bits above 255");
  Item item;
  item << ITEM_ID_SPI_RD << spi_mode << num_bits;
  return append("script_seq_add_cmd_rd", req, item, spi_bytes(num_bits));
}

// For 12 bits of 0xABC the data bytes are BC 0A; with msb_first the bits are reversed to 0x3D5 and
// the bytes are D5 03. Any non-zero msb_first reverses here, while the matching reader tests for
// exactly 1.
Interface_Ret script_seq_add_cmd_wr(Sequence_Request* req, KrWord num_bits, KrWord spi_mode, KrWord msb_first,
                                    KrWord value) {
  if (num_bits > max_item_count)
    return refuse_count("script_seq_add_cmd_wr", "num_bits above 255");
  Item item;
  item << ITEM_ID_SPI_WR << spi_mode << num_bits;
  // The data goes least significant byte first; msb_first reverses the
  // value's bit order over its num_bits bits. Bits beyond the 32 of value
  // are zero.
  const KrWord count = spi_bytes(num_bits);
  // Points just behind the three leading bytes; size is raised only after the loop. Unused high
  // bits of the last byte stay zero.
  std::uint8_t* data = item.bytes + item.size;
  for (KrWord i = 0; i < num_bits; ++i) {
    const KrWord source = msb_first ? num_bits - 1 - i : i;
    // The test against 32 must come first, as shifting a 32-bit value by 32 or more is undefined.
    // With 40 bits and msb_first, source starts at 39, so the first 8 bits sent are zero.
    if (source < 32 && ((value >> source) & 1u))
      data[i / 8] = static_cast<std::uint8_t>(data[i / 8] | (1u << (i % 8)));
  }
  item.size += count;
  return append("script_seq_add_cmd_wr", req, item, 0);
}

Interface_Ret script_seq_add_cmd_drv(Sequence_Request* req, KrWord level, KrWord line_id) {
  Item item;
  item << ITEM_ID_PIN_SET << (line_id | (level << 7));
  return append("script_seq_add_cmd_drv", req, item, 0);
}

// Packs its byte as script_seq_add_cmd_drv does, with state in bit 7.
Interface_Ret script_seq_add_cmd_output_enable(Sequence_Request* req, KrWord state, KrWord line_id) {
  Item item;
  item << ITEM_ID_PIN_OUTPUT_ENABLE << (line_id | (state << 7));
  return append("script_seq_add_cmd_output_enable", req, item, 0);
}

Interface_Ret script_seq_add_cmd_port_fpga_get_options(Sequence_Request* req, KrWord option) {
  Item item;
  item << ITEM_ID_PORT_FPGA_GET_OPTIONS << option;
  return append("script_seq_add_cmd_port_fpga_get_options", req, item, ITEM_RETURN_SIZE_PORT_FPGA_GET_OPTIONS);
}

Interface_Ret script_seq_add_cmd_port_fpga_set_options(Sequence_Request* req, KrWord option, KrWord data0,
                                                       KrWord data1) {
  Item item;
  item << ITEM_ID_PORT_FPGA_SET_OPTIONS << option << data0 << data1;
  return append("script_seq_add_cmd_port_fpga_set_options", req, item, 0);
}

Interface_Ret script_seq_add_cmd_port_fpga_set_state(Sequence_Request* req, KrWord state) {
  Item item;
  item << ITEM_ID_PORT_FPGA_SET_STATE << state;
  return append("script_seq_add_cmd_port_fpga_set_state", req, item, 0);
}

// The address goes low byte first, 0x12345678 as 78 56 34 12, and the reader rebuilds the value in
// the same order.
Interface_Ret script_seq_add_cmd_mm_rd(Sequence_Request* req, KrWord sfr, KrWord addr) {
  Item item;
  (item << ITEM_ID_MM_RD << sfr).word32(addr);
  return append("script_seq_add_cmd_mm_rd", req, item, ITEM_RETURN_SIZE_MM_RD);
}

Interface_Ret script_seq_add_cmd_mm_wr(Sequence_Request* req, KrWord sfr, KrWord addr, KrWord value) {
  Item item;
  (item << ITEM_ID_MM_WR << sfr).word32(addr).word32(value);
  return append("script_seq_add_cmd_mm_wr", req, item, 0);
}

// Unlike the mm items, this one sends its address high byte first, 0x0102 as 01 02, and only the
// low 16 bits of it. The reply is read high byte first as well.
Interface_Ret script_seq_add_cmd_auto_spi_rd(Sequence_Request* req, KrWord addr) {
  Item item;
  (item << ITEM_ID_SPI_RD_AUTO).word16(addr);
  return append("script_seq_add_cmd_auto_spi_rd", req, item, ITEM_RETURN_SIZE_SPI_RD_AUTO);
}

Interface_Ret script_seq_add_cmd_auto_spi_wr(Sequence_Request* req, KrWord addr, KrWord value) {
  Item item;
  (item << ITEM_ID_SPI_WR_AUTO).word16(addr).word16(value);
  return append("script_seq_add_cmd_auto_spi_wr", req, item, 0);
}

Interface_Ret script_seq_add_cmd_dcm_adv(Sequence_Request* req, KrWord adv, KrWord dcm_selection) {
  Item item;
  item << ITEM_ID_DCM_ADV << adv << dcm_selection;
  return append("script_seq_add_cmd_dcm_adv", req, item, 0);
}

Interface_Ret script_seq_add_cmd_dcm_scan(Sequence_Request* req, KrWord dcm_index, KrWord shift_min, KrWord shift_max,
                                          KrWord ch, KrWord pattern_mask, KrWord pattern) {
  Item item;
  // Mask and pattern go low byte first, so word16 would swap them: a pattern of 0x1234 is sent as
  // 34 12.
  item << ITEM_ID_DCM_SCAN << dcm_index << shift_min << shift_max << ch << pattern_mask << (pattern_mask >> 8)
       << pattern << (pattern >> 8);
  return append("script_seq_add_cmd_dcm_scan", req, item, ITEM_RETURN_SIZE_DCM_SCAN);
}

// The wait has 16 bits, high byte first, so the largest value that goes out whole is 65535.
Interface_Ret script_seq_add_cmd_wait(Sequence_Request* req, KrWord wait) {
  Item item;
  (item << ITEM_ID_WAIT).word16(wait);
  return append("script_seq_add_cmd_wait", req, item, 0);
}

// The byte count is also the reply length, so the script must read back the same i2c_bytes. A
// count above 255 returns the general error here, not the bit width error of the SPI builders.
Interface_Ret script_seq_add_cmd_i2c_rd(Sequence_Request* req, KrWord i2c_dev_addr, KrWord i2c_bytes) {
  if (i2c_bytes > max_item_count)
    return Script_Input_Check::refuse("script_seq_add_cmd_i2c_rd", "i2c_bytes above 255", INTERFACE_RET_ERROR);
  Item item;
  item << ITEM_ID_I2C_RD << i2c_dev_addr << i2c_bytes;
  return append("script_seq_add_cmd_i2c_rd", req, item, i2c_bytes);
}

Interface_Ret script_seq_add_cmd_i2c_wr(Sequence_Request* req, KrWord i2c_dev_addr, KrWord i2c_bytes,
                                        const uint8_t* i2c_data) {
  // This limit must hold before the copy below: 3 leading bytes and 255 data bytes fill an Item
  // exactly.
  if (i2c_bytes > max_item_count)
    return Script_Input_Check::refuse("script_seq_add_cmd_i2c_wr", "i2c_bytes above 255", INTERFACE_RET_ERROR);
  if (!Script_Input_Check::bytes("script_seq_add_cmd_i2c_wr", i2c_data, i2c_bytes, "i2c_data"))
    return INTERFACE_RET_ERROR;
  Item item;
  item << ITEM_ID_I2C_WR << i2c_dev_addr << i2c_bytes;
  // memcpy must not get a null pointer even for zero bytes, so an empty write skips it and sends
  // just the three leading bytes.
  if (i2c_bytes)
    std::memcpy(item.bytes + item.size, i2c_data, i2c_bytes);
  item.size += i2c_bytes;
  return append("script_seq_add_cmd_i2c_wr", req, item, 0);
}
