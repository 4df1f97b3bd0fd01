#include "spi_auto_mode.h"

Interface_Ret spi_auto_mode_pack(bool read, KrWord address, KrWord address_bits, KrWord data, KrWord data_bits,
                                 KrWord* word) {
  if (address_bits == 0 || data_bits == 0 || 1 + address_bits + data_bits > 32 || !word)
    return INTERFACE_RET_ERROR_BITWIDTH_INVALID;
  const KrWord address_mask = (1u << address_bits) - 1;
  const KrWord data_mask = (1u << data_bits) - 1;
  *word = (read ? 1u : 0u) << (address_bits + data_bits) | (address & address_mask) << data_bits | (data & data_mask);
  return INTERFACE_RET_OK;
}
