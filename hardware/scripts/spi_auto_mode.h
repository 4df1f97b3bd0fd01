// The word layout of the capture board's automatic SPI transfers: a
// read/write flag, the register address and the data, most significant bit
// first, packed into one transfer word.
#pragma once

#include "script_api.h"

// INTERFACE_RET_ERROR_BITWIDTH_INVALID when 1 + address_bits + data_bits
// exceeds 32 bits or either width is 0.
Interface_Ret spi_auto_mode_pack(bool read, KrWord address, KrWord address_bits, KrWord data, KrWord data_bits,
                                 KrWord* word);
