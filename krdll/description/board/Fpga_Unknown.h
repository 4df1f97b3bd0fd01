/*
 * Thrown by Fpga_Properties::find_fpga_property() when no entry has exactly the requested name.
 */
#pragma once

#include <exception>

class Fpga_Unknown : public std::exception {
public:
  const char* what() const noexcept override { return "FPGA not in the image map"; }
};
