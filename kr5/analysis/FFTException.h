#pragma once

#include "kr5/core/Exception.h"

#include <string>

// An analysis step cannot produce valid results for the block or its
// settings. The text starts with the step's name and a colon.
class FFTException : public Exception {
public:
  explicit FFTException(const char* message) : Exception(message) {}
  explicit FFTException(const std::string& message) : Exception(message.c_str()) {}
};
