#pragma once

#include <optional>
#include <string>
#include <string_view>

// One text of the closed set that the script engine hands the interpreter:
//   active_boards[s]=name()                   create a board object
//   active_duts[d]=name(active_boards[s])     create a DUT object
//   active_boards[s]=0, active_duts[d]=0      forget an object
//   name(active_duts[d]), name()              call an entry
// Anything else is not an expression the interpreter evaluates.
struct Expression {
  enum class Kind { Create, Clear, Call };

  Kind kind = Kind::Call;
  std::string target; // the array assigned to (Create, Clear)
  unsigned target_index = 0;
  std::string function; // the function called (Create, Call)
  bool has_argument = false;
  std::string argument; // the array element passed (when has_argument)
  unsigned argument_index = 0;

  static std::optional<Expression> parse(std::string_view text);
  static bool is_identifier(std::string_view text);
  static bool is_object_array(std::string_view name);
};
