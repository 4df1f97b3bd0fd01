#pragma once

#include "krdll/description/tree/Element.h"

#include <string>

// An FPGA image of the catalogue (element "fpga").
class Fpga_Property : public Element {
public:
  using Element::Element;

  bool parse_attributes(const char* name, const char** attributes) override;

  const std::string& name() const { return fpga_name_; }
  bool legacy_capture_supported() const { return legacy_capture_supported_; }
  bool legacy_histogram_supported() const { return legacy_histogram_supported_; }
  bool legacy_parallel_supported() const { return legacy_parallel_supported_; }
  const std::string& legacy_warning() const { return legacy_warning_; }
  // The FPGA's I/O bank runs at 2.5 V instead of 3.3 V.
  bool io_2_5v() const { return io_2_5v_; }

private:
  std::string fpga_name_;
  bool legacy_capture_supported_ = false;
  bool legacy_histogram_supported_ = false;
  bool legacy_parallel_supported_ = false;
  std::string legacy_warning_;
  bool io_2_5v_ = false;
};
