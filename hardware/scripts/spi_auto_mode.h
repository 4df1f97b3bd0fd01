// The word layout of the capture board's automatic SPI transfers: a
// read/write flag, the register address and the data, most significant bit
// first, packed into one transfer word; and the transfers themselves, sent
// to the current DUT as command sequences.
#pragma once

#include "script_api.h"

// INTERFACE_RET_ERROR_BITWIDTH_INVALID when 1 + address_bits + data_bits
// exceeds 32 bits or either width is 0.
Interface_Ret spi_auto_mode_pack(bool read, KrWord address, KrWord address_bits, KrWord data, KrWord data_bits,
                                 KrWord* word);
// Writes one register: the packed word in one SPI transfer.
Interface_Ret spi_auto_mode_write(KrWord spi_mode, KrWord address, KrWord address_bits, KrWord data, KrWord data_bits);
// Reads one register: the read flag and the address out, then data_bits in,
// both most significant bit first, in one sequence.
Interface_Ret spi_auto_mode_read(KrWord spi_mode, KrWord address, KrWord address_bits, KrWord data_bits, KrWord* data);
