#pragma once

#include "krdll/api/script_def.h"

#include <cstddef>
#include <cstdint>

// What the script-callable functions accept from a script. A script runs in
// the library's own process, so a null pointer, a length that wrapped round
// from a negative number or a text without its terminating zero would bring
// the host down; each check logs what it refused under the script module,
// naming the function and the argument, and the function answers an error.
class Script_Input_Check {
public:
  // Longest text (without its terminating zero) a script may hand over:
  // captions, hints, item names, file names and format texts are far shorter,
  // so a longer one is taken for a text that lost its terminator.
  static constexpr std::size_t max_text_length = 4095;
  // Byte counts at or above 2^31 are negative numbers that wrapped round.
  static constexpr std::uint64_t max_length = 0x7FFFFFFF;
  // Entries of a script's definition, configuration or item arrays.
  static constexpr std::uint64_t max_count = 0xFFFF;

  // False (logged) for a null pointer.
  static bool present(const char* function, const void* pointer, const char* argument);
  // False (logged) for a null text or one longer than max_text_length.
  static bool text(const char* function, const char* text, const char* argument);
  // False (logged) when a byte count exceeds max_length, or when data is null
  // and the count is not 0.
  static bool bytes(const char* function, const void* data, std::uint64_t length, const char* argument);
  // False (logged) when a count exceeds max_count, or when the array is null
  // and the count is not 0.
  static bool array(const char* function, const void* data, std::uint64_t count, const char* argument);
  // Logs "<function>: <what>" and answers result.
  static Interface_Ret refuse(const char* function, const char* what, Interface_Ret result);
};
