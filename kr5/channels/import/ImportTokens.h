#pragma once

#include <string_view>
#include <utility>
#include <vector>

// The tokens and lines of an ASCII data import file.
namespace kr::import {

bool IsImportSeparator(char c);
// A line (line end and outer white space removed) whose first token looks
// like a number.
bool IsNumericLine(std::string_view line);

struct TokenValue {
  int Type = 0;
  double Value = 0.0;
};

// Reads the values of one line. With autoDetect every token gets the type it
// looks like; otherwise every token is converted as dataType, and a token that
// is no number of that type fails the line, as does an integer beyond 32 bits.
// Returns the number of tokens, or -1 when a token fails; at most
// values.size() are stored (values may be empty). stop is polled between
// tokens: a request ends the line early.
template <typename StopCheck>
int ParseImportLine(std::string_view line, bool autoDetect, int dataType, std::vector<TokenValue>& values,
                    StopCheck&& stop);

// One token's value: the type it looks like (autoDetect) or its value as
// dataType. False when it fails.
bool ConvertToken(std::string_view token, bool autoDetect, int dataType, TokenValue& out);

// Cuts the next token from rest: skips separators, returns the token and
// leaves rest after it. False when nothing is left.
bool NextToken(std::string_view& rest, std::string_view& token);

template <typename StopCheck>
int ParseImportLine(std::string_view line, bool autoDetect, int dataType, std::vector<TokenValue>& values,
                    StopCheck&& stop) {
  int count = 0;
  std::string_view rest = line;
  while (!rest.empty()) {
    std::string_view token;
    TokenValue value;
    if (!NextToken(rest, token) || !ConvertToken(token, autoDetect, dataType, value))
      return -1;
    if (stop())
      return count;
    if (static_cast<std::size_t>(count) < values.size())
      values[static_cast<std::size_t>(count)] = value;
    ++count;
  }
  return count;
}

} // namespace kr::import
