// The sequence readers a device script calls after its sequence ran: each
// takes the reply bytes of one item from the read position on. A reader
// never reads past the receive buffer: a read that would is refused with
// INTERFACE_RET_ERROR_BUFFER_TOO_SMALL and leaves the read position alone.
#include "krdll/api/script_dll_functions.h"
#include "krdll/scripts/Script_Input_Check.h"

#include <cstdint>
#include <cstring>

namespace {

// The next count reply bytes, or null (logged) when the record is unusable
// or the bytes are not all within the buffer; result says which.
const std::uint8_t* take(const char* function, Sequence_Response* rsp, std::uint64_t count, Interface_Ret& result) {
  result = INTERFACE_RET_ERROR;
  if (!Script_Input_Check::present(function, rsp, "rsp") ||
      !Script_Input_Check::present(function, rsp->rx_buf, "rsp->rx_buf"))
    return nullptr;
  if (std::uint64_t(rsp->rx_used) + count > rsp->rx_buf_size) {
    result =
        Script_Input_Check::refuse(function, "read past rx_buf_size refused", INTERFACE_RET_ERROR_BUFFER_TOO_SMALL);
    return nullptr;
  }
  const std::uint8_t* bytes = rsp->rx_buf + rsp->rx_used;
  rsp->rx_used += static_cast<KrWord>(count);
  result = INTERFACE_RET_OK;
  return bytes;
}

} // namespace

Interface_Ret script_seq_get_return_cmd_rd(Sequence_Response* rsp, KrWord num_bits, KrWord msb_first, KrWord* value) {
  if (!Script_Input_Check::present("script_seq_get_return_cmd_rd", value, "value"))
    return INTERFACE_RET_ERROR;
  const KrWord count = (num_bits + 7) / 8;
  Interface_Ret result;
  const std::uint8_t* bytes = take("script_seq_get_return_cmd_rd", rsp, count, result);
  if (!bytes)
    return result;
  // Bit i of the reply is bit i % 8 of byte i / 8; msb_first (exactly 1)
  // reverses the order over num_bits bits. The result keeps 32 bits.
  const auto bit = [&](KrWord i) -> KrWord { return (bytes[i / 8] >> (i % 8)) & 1u; };
  KrWord read = 0;
  for (KrWord i = 0; i < 32 && i < num_bits; ++i)
    read |= bit(msb_first == 1 ? num_bits - 1 - i : i) << i;
  *value = read;
  return INTERFACE_RET_OK;
}

Interface_Ret script_seq_get_return_cmd_port_fpga_get_options(Sequence_Response* rsp, KrWord* data_15_08,
                                                              KrWord* data_07_00) {
  const char* const function = "script_seq_get_return_cmd_port_fpga_get_options";
  if (!Script_Input_Check::present(function, data_15_08, "data_15_08") ||
      !Script_Input_Check::present(function, data_07_00, "data_07_00"))
    return INTERFACE_RET_ERROR;
  Interface_Ret result;
  const std::uint8_t* bytes = take(function, rsp, 2, result);
  if (!bytes)
    return result;
  *data_15_08 = bytes[0];
  *data_07_00 = bytes[1];
  return INTERFACE_RET_OK;
}

Interface_Ret script_seq_get_return_cmd_mm_rd(Sequence_Response* rsp, KrWord* value) {
  if (!Script_Input_Check::present("script_seq_get_return_cmd_mm_rd", value, "value"))
    return INTERFACE_RET_ERROR;
  Interface_Ret result;
  const std::uint8_t* bytes = take("script_seq_get_return_cmd_mm_rd", rsp, 4, result);
  if (!bytes)
    return result;
  *value = KrWord(bytes[0]) | KrWord(bytes[1]) << 8 | KrWord(bytes[2]) << 16 | KrWord(bytes[3]) << 24;
  return INTERFACE_RET_OK;
}

Interface_Ret script_seq_get_return_cmd_auto_spi_rd(Sequence_Response* rsp, KrWord* value) {
  if (!Script_Input_Check::present("script_seq_get_return_cmd_auto_spi_rd", value, "value"))
    return INTERFACE_RET_ERROR;
  Interface_Ret result;
  const std::uint8_t* bytes = take("script_seq_get_return_cmd_auto_spi_rd", rsp, 2, result);
  if (!bytes)
    return result;
  *value = KrWord(bytes[0]) << 8 | bytes[1];
  return INTERFACE_RET_OK;
}

Interface_Ret script_seq_get_return_cmd_dcm_scan(Sequence_Response* rsp, KrWord* max_count, KrWord* shift,
                                                 KrWord* value) {
  const char* const function = "script_seq_get_return_cmd_dcm_scan";
  if (!Script_Input_Check::present(function, max_count, "max_count") ||
      !Script_Input_Check::present(function, shift, "shift") || !Script_Input_Check::present(function, value, "value"))
    return INTERFACE_RET_ERROR;
  Interface_Ret result;
  const std::uint8_t* bytes = take(function, rsp, 4, result);
  if (!bytes)
    return result;
  *max_count = KrWord(bytes[0]) | KrWord(bytes[1]) << 8;
  *shift = bytes[2];
  *value = bytes[3];
  return INTERFACE_RET_OK;
}

Interface_Ret script_seq_get_return_cmd_i2c_rd(Sequence_Response* rsp, KrWord i2c_bytes, uint8_t* i2c_data) {
  const char* const function = "script_seq_get_return_cmd_i2c_rd";
  if (!Script_Input_Check::bytes(function, i2c_data, i2c_bytes, "i2c_data"))
    return INTERFACE_RET_ERROR;
  Interface_Ret result;
  const std::uint8_t* bytes = take(function, rsp, i2c_bytes, result);
  if (!bytes)
    return result;
  if (i2c_bytes)
    std::memcpy(i2c_data, bytes, i2c_bytes);
  return INTERFACE_RET_OK;
}

// Items without reply bytes: their readers exist so that a script can call
// one reader per item, in item order.
Interface_Ret script_seq_get_return_cmd_idle(Sequence_Response*) { return INTERFACE_RET_OK; }
Interface_Ret script_seq_get_return_cmd_wr(Sequence_Response*) { return INTERFACE_RET_OK; }
Interface_Ret script_seq_get_return_cmd_drv(Sequence_Response*) { return INTERFACE_RET_OK; }
Interface_Ret script_seq_get_return_cmd_output_enable(Sequence_Response*) { return INTERFACE_RET_OK; }
Interface_Ret script_seq_get_return_cmd_port_fpga_set_options(Sequence_Response*) { return INTERFACE_RET_OK; }
Interface_Ret script_seq_get_return_cmd_port_fpga_set_state(Sequence_Response*) { return INTERFACE_RET_OK; }
Interface_Ret script_seq_get_return_cmd_mm_wr(Sequence_Response*) { return INTERFACE_RET_OK; }
Interface_Ret script_seq_get_return_cmd_auto_spi_wr(Sequence_Response*) { return INTERFACE_RET_OK; }
Interface_Ret script_seq_get_return_cmd_dcm_adv(Sequence_Response*) { return INTERFACE_RET_OK; }
Interface_Ret script_seq_get_return_cmd_wait(Sequence_Response*) { return INTERFACE_RET_OK; }
Interface_Ret script_seq_get_return_cmd_i2c_wr(Sequence_Response*) { return INTERFACE_RET_OK; }
