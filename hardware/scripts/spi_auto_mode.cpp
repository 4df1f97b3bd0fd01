/*
 * Packs register accesses into SPI words and runs them as command sequences. Reads and writes both
 * start from the same packing function, so they share its width limits and bit layout. Each then
 * initialises a request over local buffers, adds its commands and executes it, stopping at the
 * first error.
 */
#include "spi_auto_mode.h"

namespace {

// Room for one or two SPI items after the sequence header, and their reply.
const KrWord spi_tx_size = 32;
const KrWord spi_rx_size = 8;

} // namespace

Interface_Ret spi_auto_mode_pack(bool read, KrWord address, KrWord address_bits, KrWord data, KrWord data_bits,
                                 KrWord* word) {
  if (address_bits == 0 || data_bits == 0 || 1 + address_bits + data_bits > 32 || !word)
    return INTERFACE_RET_ERROR_BITWIDTH_INVALID;
  // For a read of address 0x10 with 15 address bits and 8 data bits, the flag lands on bit 23 and
  // the address on bits 8 to 22, giving 0x801000.
  const KrWord address_mask = (1u << address_bits) - 1;
  const KrWord data_mask = (1u << data_bits) - 1;
  *word = (read ? 1u : 0u) << (address_bits + data_bits) | (address & address_mask) << data_bits | (data & data_mask);
  return INTERFACE_RET_OK;
}

Interface_Ret spi_auto_mode_write(KrWord spi_mode, KrWord address, KrWord address_bits, KrWord data, KrWord data_bits) {
  KrWord word = 0;
  Interface_Ret result = spi_auto_mode_pack(false, address, address_bits, data, data_bits, &word);
  if (result != INTERFACE_RET_OK)
    return result;
  uint8_t tx[spi_tx_size];
  uint8_t rx[spi_rx_size];
  Sequence_Request req;
  Sequence_Response rsp;
  result = script_seq_init(&req, &rsp, tx, spi_tx_size, rx, spi_rx_size);
  // Each step runs only if the previous one succeeded, so a sequence that could not be built is
  // never executed.
  if (result == INTERFACE_RET_OK)
    result = script_seq_add_cmd_wr(&req, 1 + address_bits + data_bits, spi_mode, 1, word);
  if (result == INTERFACE_RET_OK)
    result = script_request_execute_sequence(&req, &rsp);
  return result;
}

Interface_Ret spi_auto_mode_read(KrWord spi_mode, KrWord address, KrWord address_bits, KrWord data_bits, KrWord* data) {
  KrWord word = 0;
  Interface_Ret result = spi_auto_mode_pack(true, address, address_bits, 0, data_bits, &word);
  if (result != INTERFACE_RET_OK)
    return result;
  uint8_t tx[spi_tx_size];
  uint8_t rx[spi_rx_size];
  Sequence_Request req;
  Sequence_Response rsp;
  result = script_seq_init(&req, &rsp, tx, spi_tx_size, rx, spi_rx_size);
  // The shift drops the empty data field, leaving flag and address: 0x801000 with 8 data bits
  // becomes 0x8010, sent as 16 bits.
  if (result == INTERFACE_RET_OK)
    result = script_seq_add_cmd_wr(&req, 1 + address_bits, spi_mode, 1, word >> data_bits);
  if (result == INTERFACE_RET_OK)
    result = script_seq_add_cmd_rd(&req, data_bits, spi_mode);
  if (result == INTERFACE_RET_OK)
    result = script_request_execute_sequence(&req, &rsp);
  // Replies are taken in the order the commands were added, the write's before the read's data.
  if (result == INTERFACE_RET_OK)
    result = script_seq_get_return_cmd_wr(&rsp);
  if (result == INTERFACE_RET_OK)
    result = script_seq_get_return_cmd_rd(&rsp, data_bits, 1, data);
  return result;
}
