/*
 * Fills the gaps in capture configurations from the sample bit ranges in a DUT EEPROM text and
 * from facts about the board, then derives channel totals and transfer sizes. A read function must
 * run before the matching complete function, because it sets the ranges and the bit size used
 * there as fallbacks. The XML path takes missing values from a default configuration; the script
 * path has no such record and uses built-in values or refuses. A failure returns false with its
 * text in error_, and what was filled in before it stays changed.
 */
#include "krdll/boards/capture/Capture_Config_Calculator.h"

#include "krdll/description/capture/Capture_Configuration.h"
#include "krdll/description/capture/Capture_Configurations.h"
#include "krdll/description/tree/Number_List.h"
#include "krdll/boards/Board_Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

constexpr KrWord transfer_min_default = 4096;

// For fields where 0 makes no sense. Fields where 0 is a real value are compared with the mark
// alone.
bool unset(KrWord value) { return value == 0 || value == Capture_Config_Calculator::unset_mark; }

decltype(auto) gen_log() { return board_log(KR_DEBUG_MODULE_GEN); }

// The text comes from an EEPROM: any numbers may stand there, so the bit
// arithmetic runs wide enough never to overflow.
std::int32_t to_bit(long value) {
  return static_cast<std::int32_t>(std::clamp<long>(value, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max()));
}

KrWord width(std::int32_t msb, std::int32_t lsb) {
  // Both ends count, so 15 and 0 give 16. The subtraction runs in 64 bits because the ends may lie
  // anywhere in the 32-bit range.
  return static_cast<KrWord>(static_cast<std::int64_t>(msb) - lsb + 1);
}

// Copies a description list into a record array, never past its end.
void copy_list(const Number_List& list, KrWord* entries, int capacity) {
  // Entries beyond the list's end become 0 instead of keeping what the record held.
  std::fill_n(entries, capacity, 0u);
  const int n = std::min(list.count(), capacity);
  for (int i = 0; i < n; ++i)
    entries[i] = list.number(i);
}

} // namespace

std::int32_t Capture_Config_Calculator::msb(int range) const {
  // An index outside the array answers 0, so callers may pass a sample number without checking it.
  return range >= 0 && range < max_ranges ? ranges_[static_cast<std::size_t>(range)].msb : 0;
}

std::int32_t Capture_Config_Calculator::lsb(int range) const {
  return range >= 0 && range < max_ranges ? ranges_[static_cast<std::size_t>(range)].lsb : 0;
}

// Returns false so that a caller can store the text and leave in one statement.
bool Capture_Config_Calculator::fail(const std::string& text) {
  error_ = text;
  return false;
}

// The strict reader: a text that does not give one pair, or two pairs of equal width, is refused.
bool Capture_Config_Calculator::read_xml_params(const char* data_params) {
  ranges_ = {};
  long v[4] = {};
  // Only decimal numbers are taken, and an empty text gives a negative count, which the check
  // below refuses too.
  const int n = std::sscanf(data_params, "%ld%ld%ld%ld", &v[0], &v[1], &v[2], &v[3]);
  for (long& value : v)
    value = to_bit(value);
  // "15 0 31 16" passes because both differences are 15; "15 0 31 20" fails with 15 against 11,
  // and three numbers fail as well.
  if (n != 2 && !(n == 4 && v[0] - v[1] == v[2] - v[3]))
    return fail("Invalid bit range in DUT EEPROM");
  range_count_ = n / 2;
  for (int i = 0; i < range_count_; ++i)
    ranges_[static_cast<std::size_t>(i)] = {to_bit(v[2 * i]), to_bit(v[2 * i + 1])};
  // Must come before adjust_unpacker, which uses the bit size to place a second range.
  bit_size_ = width(ranges_[0].msb, ranges_[0].lsb);
  adjust_unpacker();
  return true;
}

// The lenient reader: it logs a badly formed text and goes on with the pairs it has, so a text
// without numbers leaves no ranges and a bit size of 0.
void Capture_Config_Calculator::read_script_params(const char* data_params) {
  ranges_ = {};
  range_count_ = 0;
  std::istringstream words{std::string(data_params)};
  std::string msb_text, lsb_text;
  while (range_count_ < max_ranges && words >> msb_text) {
    // A last number without a partner is dropped; the pairs before it stay.
    if (!(words >> lsb_text)) {
      gen_log() << "WARNING: data params field of DUT EEPROM not formatted properly" << '\n';
      break;
    }
    // Base 0 accepts hexadecimal and octal too: 0x1F is 31 and 017 is 15. A word that is no number
    // counts as 0.
    ranges_[static_cast<std::size_t>(range_count_++)] = {
        to_bit(std::strtol(msb_text.c_str(), nullptr, 0)), to_bit(std::strtol(lsb_text.c_str(), nullptr, 0))};
  }
  bit_size_ = 0;
  KrWord previous = 0;
  for (int i = 0; i < range_count_; ++i) {
    const Range& range = ranges_[static_cast<std::size_t>(i)];
    bit_size_ = width(range.msb, range.lsb);
    // A previous width of 0 means there is nothing to compare with yet. On a mismatch the loop
    // ends with the width just computed, so widths 16 and 12 leave 12.
    if (previous != 0 && bit_size_ != previous) {
      gen_log() << "WARNING: bit sizes do not match in DUT EEPROM" << '\n';
      break;
    }
    previous = bit_size_;
  }
  adjust_unpacker();
}

// Newer capture boards deliver each sample right-aligned in a 16-bit half
// (or at the top of the word): the ranges are moved there.
void Capture_Config_Calculator::adjust_range(Range& range) {
  const auto msb = static_cast<std::uint32_t>(range.msb);
  const auto lsb = static_cast<std::uint32_t>(range.lsb);
  const std::int64_t span = static_cast<std::int64_t>(range.lsb) - range.msb;
  // A range that straddles the two halves moves down if it fits in 16 bits: 17..2 has a span of
  // -15 and becomes 15..0. An 18-bit range 17..0 does not fit and stays.
  if (msb > 15 && lsb < 16 && span + 15 >= 0) {
    range.lsb = static_cast<std::int32_t>(span + 15);
    range.msb = 15;
  } else if (msb > 31) {
    // A range reaching above the word moves to its top with its width kept: 35..24 becomes 31..20.
    range.lsb = static_cast<std::int32_t>(span + 31);
    range.msb = 31;
  }
}

void Capture_Config_Calculator::adjust_unpacker() {
  if (!facts_.adjust_unpacker)
    return;
  board_log(KR_DEBUG_MODULE_CAPTURE) << "Adjusting unpacker parameters for newer capture boards." << '\n';
  adjust_range(ranges_[0]);
  // With a single range, the second sample's place is derived from the first: 15..0 gives 31..16,
  // while a 14-bit 15..2 gives 31..18. range_count_ stays 1, but lsb(1) answers the derived value.
  if (range_count_ == 1) {
    if (ranges_[0].lsb == 0)
      ranges_[1] = {static_cast<std::int32_t>(static_cast<std::int64_t>(ranges_[0].msb) + 16), 16};
    else
      ranges_[1] = {31, static_cast<std::int32_t>(32 - bit_size_)};
  }
  adjust_range(ranges_[1]);
}

// Called only when TransferMaxSize has to be derived; a configuration that states its own size is
// not held to the legacy limits.
bool Capture_Config_Calculator::check_transfer_geometry(const char* prefix, int index, const Kr_Priv_Cap_Config& r) {
  if (!facts_.legacy_fpga) {
    gen_log() << "config[" << index << "]:MMFPGA capture calculations applied" << '\n';
    return true;
  }
  gen_log() << "config[" << index << "]" << prefix << "Legacy capture restrictions applied" << '\n';
  if (r.num_sets != 1)
    return fail("Legacy FPGA's only support one set of buffers");
  if (r.max_num_bufs_per_set != 1)
    return fail("Legacy FPGA's only support one buffer per set");
  return true;
}

// The public and private records run parallel, one of each per index. The first failure ends the
// loop, and the texts are updated only when every configuration is complete.
bool Capture_Config_Calculator::complete_xml(Capture_Configurations& configurations) {
  Kr_Capture_Configuration* publics = configurations.public_records();
  Kr_Priv_Cap_Config* privates = configurations.private_records();
  for (int i = 0; i < configurations.count(); ++i) {
    const Capture_Configuration* own = configurations.at(i);
    if (!own)
      return fail("Could not find configuration");
    if (!complete_xml_one(i, publics[i], privates[i], own->lsb_positions(), own->channel_selection(), configurations))
      return false;
  }
  configurations.update_texts();
  return true;
}

// Here 0 means not given. The order of the steps matters: totals and transfer sizes are computed
// from fields filled in further up.
bool Capture_Config_Calculator::complete_xml_one(int index, Kr_Capture_Configuration& c, Kr_Priv_Cap_Config& r,
                                                 const Number_List& own_lsbs, const Number_List& own_channels,
                                                 Capture_Configurations& all) {
  Capture_Configuration* defaults = all.default_configuration();
  const Kr_Capture_Configuration& d = *defaults->public_record();
  const Kr_Priv_Cap_Config& p = *defaults->private_record();

  if (r.num_bytes_per_fpga_word == 0)
    r.num_bytes_per_fpga_word = p.num_bytes_per_fpga_word;
  // This fallback is a plain 1; the default configuration is not asked.
  if (r.num_fpga_words_per_acq == 0)
    r.num_fpga_words_per_acq = 1;
  // Derived even if the record held a value: 2 words of 4 bytes give 8.
  r.num_bytes_per_acq = r.num_fpga_words_per_acq * r.num_bytes_per_fpga_word;
  if (r.num_channels_per_acq == 0)
    r.num_channels_per_acq = p.num_channels_per_acq;
  if (r.num_samples_per_channel_per_acq == 0)
    r.num_samples_per_channel_per_acq = p.num_samples_per_channel_per_acq;
  // Three sources in turn: the configuration's own value, the default configuration's, then the
  // board's memory size.
  if (r.max_num_acqs_per_buf == 0) {
    r.max_num_acqs_per_buf = p.max_num_acqs_per_buf;
    if (p.max_num_acqs_per_buf != 0) {
      gen_log() << "Maximum number of acqs per buffer determined by user." << '\n';
    } else {
      gen_log() << "Maximum number of acqs per buffer determined by Cypress EEPROM." << '\n';
      r.max_num_acqs_per_buf = facts_.memory_size;
    }
  }
  if (r.max_num_bufs_per_set == 0)
    r.max_num_bufs_per_set = p.max_num_bufs_per_set;
  if (r.num_sets == 0)
    r.num_sets = p.num_sets;
  // Multiplied in 64 bits, because 65536 times 65536 would wrap to 0 in 32 bits and pass the
  // check.
  if (static_cast<std::uint64_t>(r.num_channels_per_acq) * r.num_samples_per_channel_per_acq >
      KR_ACQUISITION_MAX_SAMPLES)
    return fail("Acquisition format cannot be supported because there is not enough information regarding the "
                "sample LSB positions");

  const Number_List& default_lsbs = defaults->lsb_positions();
  // A list is taken whole: an own list with one entry is not topped up from the default one, and
  // its other positions become 0.
  if (own_lsbs.count() > 0 || default_lsbs.count() > 0) {
    copy_list(own_lsbs.count() > 0 ? own_lsbs : default_lsbs, r.sample_lsb_positions, KR_ACQUISITION_MAX_SAMPLES);
  } else {
    std::fill_n(r.sample_lsb_positions, KR_ACQUISITION_MAX_SAMPLES, 0u);
    // Without a list, only the first two samples get a position, from the two EEPROM ranges.
    r.sample_lsb_positions[0] = static_cast<KrWord>(lsb(0));
    r.sample_lsb_positions[1] = static_cast<KrWord>(lsb(1));
  }

  const std::uint64_t total = static_cast<std::uint64_t>(r.num_channels_per_acq) * r.num_sets;
  // This limit also keeps the count further down within the channel_input_selection array.
  if (total > KR_MAX_NUM_SIMULTANEOUS_CAPTURES)
    return fail("Number of channels out of range");
  r.tot_num_channels = static_cast<KrWord>(total);
  if (r.num_selectable_hw_data_streams == 0)
    r.num_selectable_hw_data_streams = p.num_selectable_hw_data_streams;

  const Number_List& default_channels = defaults->channel_selection();
  if (own_channels.count() > 0 || default_channels.count() > 0)
    copy_list(own_channels.count() > 0 ? own_channels : default_channels, r.channel_input_selection,
              KR_MAX_NUM_SIMULTANEOUS_CAPTURES);
  else
    std::fill_n(r.channel_input_selection, KR_MAX_NUM_SIMULTANEOUS_CAPTURES, 0u);
  // Filtered channels are captured but not returned: four channels with one filtered give 3.
  c.num_channels_returned_to_user =
      static_cast<KrWord>(std::count_if(r.channel_input_selection, r.channel_input_selection + r.tot_num_channels,
                                        [](KrWord entry) { return entry != filtered_channel; }));

  if (c.default_data_format == 0)
    c.default_data_format = d.default_data_format;
  if (c.BitSize == 0)
    c.BitSize = d.BitSize != 0 ? d.BitSize : bit_size_;
  // A 0 is kept as given; only the mark takes the default.
  if (c.sampling_freq_changes == sampling_changes_unset)
    c.sampling_freq_changes = d.sampling_freq_changes;

  if (facts_.fpga_exists && c.TransferMaxSize == 0) {
    if (!check_transfer_geometry(": ", index, r))
      return false;
    // The size counts samples per channel, so the number of channels is no factor: 1 buffer of
    // 32768 acquisitions with 2 samples each gives 65536.
    c.TransferMaxSize = r.max_num_bufs_per_set * r.num_samples_per_channel_per_acq * r.max_num_acqs_per_buf;
  }
  // Must follow the maximum, which caps it: a maximum of 65536 gives 4096, a maximum of 1000 gives
  // 1000.
  if (c.TransferMinSize == 0)
    c.TransferMinSize = std::min(c.TransferMaxSize, transfer_min_default);
  c.__u10__ = 0;
  return true;
}

bool Capture_Config_Calculator::complete_script(KrWord count, Kr_Capture_Configuration* configurations,
                                                Kr_Priv_Cap_Config* privates) {
  // Null arrays are accepted when there are no configurations to complete.
  if (count > 0 && (!configurations || !privates))
    return fail("script failure");
  for (KrWord j = 0; j < count; ++j)
    if (!complete_script_one(static_cast<int>(j), configurations[j], privates[j]))
      return false;
  return true;
}

// A missing word size, channel count, sample count or name is refused by field; the other gaps are
// filled and mostly logged. Later steps rely on the fields settled before them.
bool Capture_Config_Calculator::complete_script_one(int index, Kr_Capture_Configuration& c, Kr_Priv_Cap_Config& r) {
  if (unset(r.num_bytes_per_fpga_word))
    return fail("num_bytes_per_fpga_word must be specified.");
  if (unset(r.num_fpga_words_per_acq)) {
    r.num_fpga_words_per_acq = 1;
    gen_log() << "Using default for num_fpga_words_per_acq:" << 1 << '\n';
  }
  r.num_bytes_per_acq = r.num_fpga_words_per_acq * r.num_bytes_per_fpga_word;
  if (unset(r.num_channels_per_acq))
    return fail("num_channels_per_acq must be specified.");
  if (unset(r.num_samples_per_channel_per_acq))
    return fail("num_samples_per_channel_per_acq must be specified.");
  if (unset(r.max_num_acqs_per_buf)) {
    gen_log() << "Maximum number of acqs per buffer determined by Cypress EEPROM." << '\n';
    r.max_num_acqs_per_buf = facts_.memory_size;
  }
  if (unset(r.max_num_bufs_per_set)) {
    r.max_num_bufs_per_set = 1;
    gen_log() << "Using default for max_num_bufs_per_set:" << 1 << '\n';
  }
  if (unset(r.num_sets)) {
    r.num_sets = 1;
    gen_log() << "Using default for num_sets:" << 1 << '\n';
  }
  const std::uint64_t product = static_cast<std::uint64_t>(r.num_samples_per_channel_per_acq) * r.num_channels_per_acq;
  if (product > KR_ACQUISITION_MAX_SAMPLES)
    return fail("Acquisition format not supported.");
  // Entries past the samples in use are cleared. Among the rest only the mark is replaced, by the
  // low bit of the range with the same number, because 0 is a valid position.
  for (std::uint64_t k = 0; k < KR_ACQUISITION_MAX_SAMPLES; ++k) {
    KrWord& entry = r.sample_lsb_positions[k];
    if (k >= product)
      entry = 0;
    else if (entry == unset_mark)
      entry = static_cast<KrWord>(lsb(static_cast<int>(k)));
  }

  const std::uint64_t total = static_cast<std::uint64_t>(r.num_sets) * r.num_channels_per_acq;
  if (total > KR_MAX_NUM_SIMULTANEOUS_CAPTURES)
    return fail("Number of channels out of range");
  r.tot_num_channels = static_cast<KrWord>(total);
  // Must be settled before the channel loop, which checks every selected stream against it.
  if (unset(r.num_selectable_hw_data_streams)) {
    r.num_selectable_hw_data_streams = 1;
    gen_log() << "Using default for num_selectable_hw_data_streams." << '\n';
  }
  KrWord returned = 0;
  for (KrWord k = 0; k < KR_MAX_NUM_SIMULTANEOUS_CAPTURES; ++k) {
    KrWord& entry = r.channel_input_selection[k];
    if (k >= r.tot_num_channels) {
      entry = 0;
      continue;
    }
    // Tested before the stream limit, so a filtered channel is neither checked nor counted.
    if (entry == filtered_channel)
      continue;
    // An unset entry selects the stream with the channel's own number. With the default of one
    // stream, channel 0 passes but an unset channel 1 is refused, since 1 is not below 1.
    if (entry == unset_mark)
      entry = k;
    if (entry >= r.num_selectable_hw_data_streams)
      return fail("Channel index out of range");
    ++returned;
  }
  c.num_channels_returned_to_user = returned;
  // Only the mark is replaced here and in the next check; a 0 from the script stands without a log
  // line.
  if (r.external_buffer == unset_mark) {
    r.external_buffer = 0;
    gen_log() << "Using default for external_buffer." << '\n';
  }
  if (r.enable_buffer_concatentation == unset_mark) {
    r.enable_buffer_concatentation = 0;
    gen_log() << "Using default for enable_buffer_concatentation." << '\n';
  }
  if (!c.Name || !c.Name[0])
    return fail("Name is not defined");
  // The script may have written any word into the format, the mark too: it
  // is read as a word, never as the enumeration.
  KrWord format = 0;
  std::memcpy(&format, &c.default_data_format, sizeof format);
  if (unset(format)) {
    c.default_data_format = KrBinaryFormat;
    gen_log() << "Using default for default_data_format." << '\n';
  }
  if (c.sampling_freq_changes == unset_mark) {
    c.sampling_freq_changes = 0;
    gen_log() << "Using default for sampling_freq_changes." << '\n';
  }
  if (unset(c.BitSize)) {
    // This is the width found by read_script_params, which must therefore have run for the same
    // DUT.
    c.BitSize = bit_size_;
    gen_log() << "Using DUT EEPROM for bit size." << '\n';
  }
  // Without an FPGA no maximum is derived and the field stays as the script left it.
  if (unset(c.TransferMaxSize) && facts_.fpga_exists) {
    if (facts_.legacy_fpga && !check_transfer_geometry(":", index, r))
      return false;
    c.TransferMaxSize = r.max_num_acqs_per_buf * r.num_samples_per_channel_per_acq * r.max_num_bufs_per_set;
  }
  if (unset(c.TransferMinSize)) {
    c.TransferMinSize = std::min(c.TransferMaxSize, transfer_min_default);
    gen_log() << "Using default calculations for TransferMinSize." << '\n';
  }
  // Clears whatever the script's record held in these fields, so the host gets zeros there.
  c.__u1__ = 0;
  c.__u2__ = 0;
  c.__u3__ = 0;
  std::fill(std::begin(c.__u4__), std::end(c.__u4__), 0u);
  c.__u5__ = 0;
  c.__u6__ = 0;
  c.__u7__ = 0;
  c.__u8__ = 0;
  std::fill(std::begin(c.__u9__), std::end(c.__u9__), 0u);
  c.__u10__ = 0;
  return true;
}
