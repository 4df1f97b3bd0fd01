/*
 * Serves register reads and writes from an in-memory array, passing both through one width check
 * that also yields the mask for the value.
 */
#include "gen_access.h"

namespace {

bool width_mask(KrWord data_bitwidth, KrWord* mask) {
  switch (data_bitwidth) {
  case 8:
    *mask = 0xFF;
    return true;
  case 16:
    *mask = 0xFFFF;
    return true;
  case 32:
    *mask = 0xFFFFFFFF;
    return true;
  default:
    return false;
  }
}

} // namespace

Interface_Ret gen_access_read(const Gen_Access_Registers* registers, KrWord address, KrWord data_bitwidth,
                              KrWord* value) {
  KrWord mask = 0;
  // The width is checked first, so a bad width is reported even when the address is bad too.
  if (!width_mask(data_bitwidth, &mask))
    return INTERFACE_RET_ERROR_BITWIDTH_INVALID;
  if (!registers || address >= GEN_ACCESS_REGISTER_COUNT)
    return INTERFACE_RET_ERROR_NOT_SUPPORTED;
  *value = registers->value[address] & mask;
  return INTERFACE_RET_OK;
}

Interface_Ret gen_access_write(Gen_Access_Registers* registers, KrWord address, KrWord data_bitwidth, KrWord value) {
  KrWord mask = 0;
  if (!width_mask(data_bitwidth, &mask))
    return INTERFACE_RET_ERROR_BITWIDTH_INVALID;
  if (!registers || address >= GEN_ACCESS_REGISTER_COUNT)
    return INTERFACE_RET_ERROR_NOT_SUPPORTED;
  // The whole register is replaced, not merged: writing 0x1234 with 8 bits stores 0x0034 and
  // clears whatever the upper bits held.
  registers->value[address] = value & mask;
  return INTERFACE_RET_OK;
}
