/*
 * Tests the arguments scripts pass in and turns a failed test into one log line and an error
 * answer. A passing check returns true silently; the shared helper returns false, so it can end an
 * || chain that logs only on failure. Sizes are compared before pointers, so an excessive count is
 * reported as out of range even when the pointer is null too.
 */
#include "krdll/scripts/Script_Input_Check.h"

#include "krdll/api/krdll_defs.h"
#include "krdll/log/Debug_Log.h"

#include <cstring>

namespace {

bool refused(const char* function, const char* argument, const char* reason) {
  Debug_Log::instance().stream(KR_DEBUG_MODULE_SCRIPT) << function << ": " << argument << ' ' << reason << '\n';
  return false;
}

} // namespace

bool Script_Input_Check::present(const char* function, const void* pointer, const char* argument) {
  return pointer || refused(function, argument, "is null");
}

bool Script_Input_Check::text(const char* function, const char* text, const char* argument) {
  if (!text)
    return refused(function, argument, "is null");
  // At most 4096 bytes are read: 4095 characters plus a terminator pass, while a text with no zero
  // among those bytes yields 4096 and fails.
  return strnlen(text, max_text_length + 1) <= max_text_length ||
         refused(function, argument, "is longer than 4095 characters or not terminated");
}

bool Script_Input_Check::bytes(const char* function, const void* data, std::uint64_t length, const char* argument) {
  if (length > max_length)
    return refused(function, argument, "length out of range");
  return data || length == 0 || refused(function, argument, "is null");
}

bool Script_Input_Check::array(const char* function, const void* data, std::uint64_t count, const char* argument) {
  if (count > max_count)
    return refused(function, argument, "count out of range");
  return data || count == 0 || refused(function, argument, "is null");
}

Interface_Ret Script_Input_Check::refuse(const char* function, const char* what, Interface_Ret result) {
  Debug_Log::instance().stream(KR_DEBUG_MODULE_SCRIPT) << function << ": " << what << '\n';
  return result;
}
