// A DUT's register image for the general (debug) access entries: a script
// that keeps its registers in memory serves reads and writes from it.
#pragma once

#include "script_api.h"

#define GEN_ACCESS_REGISTER_COUNT 256

struct Gen_Access_Registers {
  KrWord value[GEN_ACCESS_REGISTER_COUNT];
};

// Reads or writes one register; INTERFACE_RET_ERROR_NOT_SUPPORTED for an
// address outside the image, INTERFACE_RET_ERROR_BITWIDTH_INVALID for a data
// width other than 8, 16 or 32 bits (a write keeps only that many bits).
Interface_Ret gen_access_read(const Gen_Access_Registers* registers, KrWord address, KrWord data_bitwidth,
                              KrWord* value);
Interface_Ret gen_access_write(Gen_Access_Registers* registers, KrWord address, KrWord data_bitwidth, KrWord value);
