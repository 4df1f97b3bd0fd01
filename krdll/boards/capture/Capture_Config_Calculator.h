#pragma once

#include "krdll/api/krdll_defs.h"
#include "krdll/api/krdll_private_types.h"

#include <array>
#include <cstdint>
#include <string>

class Capture_Configurations;
class Number_List;

// Completes the capture configurations of a DUT: the geometry and format
// values that a capture description or a DUT script left open are taken
// from the description's defaults, the DUT EEPROM's sample bit ranges
// ("msb lsb" pairs of its data params), the capture board's memory size and
// fixed defaults, and geometries the unpacker cannot serve are refused.
// Completion is repeatable: values already filled keep what they hold.
class Capture_Config_Calculator {
public:
  // A script's mark for a value it does not supply.
  static constexpr KrWord unset_mark = 0xAAAAAAAA;
  // A channel selection entry that is captured but not returned.
  static constexpr KrWord filtered_channel = 0xFFFF;
  // The description's mark for a sampling_freq_changes it did not give.
  static constexpr KrWord sampling_changes_unset = 85;

  struct Board_Facts {
    KrWord memory_size = 0;
    bool adjust_unpacker = false;
    bool fpga_exists = false;
    bool legacy_fpga = false;
  };

  explicit Capture_Config_Calculator(const Board_Facts& facts) : facts_(facts) {}

  // Data params of a board described in XML: one or two ranges of equal
  // width; anything else is refused.
  bool read_xml_params(const char* data_params);
  // Data params of a board described by scripts: as many pairs as the text
  // holds; format faults are only logged.
  void read_script_params(const char* data_params);

  bool complete_xml(Capture_Configurations& configurations);
  bool complete_script(KrWord count, Kr_Capture_Configuration* configurations, Kr_Priv_Cap_Config* privates);

  const std::string& error() const { return error_; }
  KrWord bit_size() const { return bit_size_; }
  int range_count() const { return range_count_; }
  // Range k after the unpacker adjustment; 0 beyond the ranges read (range 1
  // may be derived from range 0).
  std::int32_t msb(int range) const;
  std::int32_t lsb(int range) const;

private:
  struct Range {
    std::int32_t msb = 0;
    std::int32_t lsb = 0;
  };
  static constexpr int max_ranges = KR_ACQUISITION_MAX_SAMPLES;

  void adjust_unpacker();
  static void adjust_range(Range& range);
  bool complete_xml_one(int index, Kr_Capture_Configuration& c, Kr_Priv_Cap_Config& r, const Number_List& own_lsbs,
                        const Number_List& own_channels, Capture_Configurations& all);
  bool complete_script_one(int index, Kr_Capture_Configuration& c, Kr_Priv_Cap_Config& r);
  bool check_transfer_geometry(const char* prefix, int index, const Kr_Priv_Cap_Config& r);
  bool fail(const std::string& text);

  Board_Facts facts_;
  std::array<Range, max_ranges> ranges_{};
  int range_count_ = 0;
  KrWord bit_size_ = 0;
  std::string error_;
};
