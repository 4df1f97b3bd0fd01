/*
 * An exception with a fixed message and no board data.
 */
#pragma once

#include <exception>

class Vid_Pid_Unknown : public std::exception {
public:
  const char* what() const noexcept override { return "board VID/PID/DID not in the image map"; }
};
