/*
 * Thrown by Dut_Properties::find_dut_property() when no entry name occurs in the searched one.
 */
#pragma once

#include <exception>

class Dut_Unknown : public std::exception {
public:
  const char* what() const noexcept override { return "DUT not in the image map"; }
};
