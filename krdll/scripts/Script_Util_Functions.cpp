// Bit-field and capture-configuration helpers and the file loader a device
// script calls.
#include "krdll/api/script_dll_functions.h"
#include "krdll/scripts/Script_Engine.h"
#include "krdll/scripts/Script_Input_Check.h"

#include <cstdint>
#include <cstring>

namespace {

using Check = Script_Input_Check;

// A field of a 32-bit word: num_bits 32 is the whole word whatever the start
// bit; otherwise the field must start within the word and be at most 32
// bits wide (its part beyond bit 31 reads as zeros).
bool valid_field(const char* function, KrWord start_bit, KrWord num_bits) {
  if (num_bits == 32 || (num_bits < 32 && start_bit < 32))
    return true;
  Check::refuse(function, "start_bit or num_bits beyond 32 bits", INTERFACE_RET_ERROR_BITWIDTH_INVALID);
  return false;
}

KrWord field(KrWord value, KrWord start_bit, KrWord num_bits) {
  if (num_bits == 32)
    return value;
  const KrWord mask = (KrWord(1) << num_bits) - 1;
  return (value >> start_bit) & mask;
}

// The field into *ret_value once the arguments check out.
template <typename T>
Interface_Ret extract(const char* function, KrWord value, KrWord start_bit, KrWord num_bits, T* ret_value) {
  if (!Check::present(function, ret_value, "ret_value"))
    return INTERFACE_RET_ERROR;
  if (!valid_field(function, start_bit, num_bits))
    return INTERFACE_RET_ERROR_BITWIDTH_INVALID;
  *ret_value = static_cast<T>(field(value, start_bit, num_bits));
  return INTERFACE_RET_OK;
}

} // namespace

Interface_Ret script_util_init_cap_configs(KrWord num_configs, Kr_Capture_Configuration* cap_config,
                                           Kr_Priv_Cap_Config* priv_cap_config) {
  if (!Check::array("script_util_init_cap_configs", cap_config, num_configs, "cap_config") ||
      !Check::array("script_util_init_cap_configs", priv_cap_config, num_configs, "priv_cap_config"))
    return INTERFACE_RET_ERROR;
  if (num_configs == 0)
    return INTERFACE_RET_OK;
  std::memset(static_cast<void*>(cap_config), 0xAA, sizeof(Kr_Capture_Configuration) * num_configs);
  std::memset(static_cast<void*>(priv_cap_config), 0xAA, sizeof(Kr_Priv_Cap_Config) * num_configs);
  return INTERFACE_RET_OK;
}

Interface_Ret script_util_extract_bits(KrWord value, KrWord start_bit, KrWord num_bits, KrWord* ret_value) {
  return extract("script_util_extract_bits", value, start_bit, num_bits, ret_value);
}

Interface_Ret script_util_extract_bits_double(KrWord value, KrWord start_bit, KrWord num_bits, KrDouble* ret_value) {
  return extract("script_util_extract_bits_double", value, start_bit, num_bits, ret_value);
}

Interface_Ret script_util_set_bits(KrWord value, KrWord start_bit, KrWord num_bits, KrWord* value_to_modify) {
  if (!Check::present("script_util_set_bits", value_to_modify, "value_to_modify"))
    return INTERFACE_RET_ERROR;
  if (!valid_field("script_util_set_bits", start_bit, num_bits))
    return INTERFACE_RET_ERROR_BITWIDTH_INVALID;
  if (num_bits == 32) {
    *value_to_modify = value;
    return INTERFACE_RET_OK;
  }
  // In 64 bits, so that a field reaching past bit 31 only loses its top.
  const std::uint64_t mask = (std::uint64_t(1) << num_bits) - 1;
  const std::uint64_t cleared = *value_to_modify & ~(mask << start_bit);
  *value_to_modify = static_cast<KrWord>(cleared | (value & mask) << start_bit);
  return INTERFACE_RET_OK;
}

// The file is found by its plain name in the script folders, as the common
// files are; whether it loaded shows only in the log.
Interface_Ret script_load_file(const char* filename) {
  if (!Check::text("script_load_file", filename, "filename"))
    return INTERFACE_RET_ERROR;
  Script_Engine::instance().load_file(filename);
  return INTERFACE_RET_OK;
}
