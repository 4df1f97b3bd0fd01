/*
 * Turns API records into labelled text for a log stream. Each multi-line operator makes a Lines
 * object, which sets the stream's number format, places line ends between the lines and puts the
 * old flags back when it is destroyed. Strings pass through text and enumeration fields mostly
 * through checked before they are written, so null pointers and out-of-range values still give a
 * readable line. Enumeration names come from the operators of Debug_Log_Names. Records that carry
 * several alternatives, such as events and controls, write just the part their id or type selects.
 */
#include "krdll/log/Debug_Log_Dumps.h"

#include "krdll/log/Debug_Log_Names.h"
#include "krdll/log/Flags_Saver.h"
#include "krdll/log/Raw_Enum.h"

#include <iomanip>
#include <string>

namespace {

// Blanks before an ordinary line, and before the entries of a list inside a dump.
constexpr int indented = 5;
constexpr int deep = 10;

// Inserting a null const char* into a stream is undefined, so an unset string is written as empty.
const char* text(const char* value) { return value ? value : ""; }

// Labelled lines separated by line ends, the last one left open; left
// adjusted and decimal for the dump's duration.
class Lines {
public:
  // saver_ is initialised before the body runs, so it captures the caller's flags and not the ones
  // set here.
  explicit Lines(std::ostream& out, int indent = indented) : out_(out), saver_(out), indent_(indent) {
    out_ << std::left << std::dec;
  }

  // Continues a dump that already wrote lines.
  Lines& continued() {
    // The next line then starts with a line end, as if an earlier one had been written by this
    // object.
    first_ = false;
    return *this;
  }

  // Values are taken as copies: fields of the packed API records may lie
  // where no reference to their type may point.
  template <typename T> Lines& line(const std::string& label, T value, int indent) {
    // The line end goes before each line but the first, which is what leaves the last line open
    // for the caller to finish.
    if (!first_)
      out_ << '\n';
    first_ = false;
    // Padding an empty string to the width yields the blanks. The width falls back to 0 after one
    // insertion, so label and value are not padded.
    if (indent > 0)
      out_ << std::setw(indent) << "";
    out_ << label << value;
    return *this;
  }
  template <typename T> Lines& line(const std::string& label, T value) { return line(label, value, indent_); }

  // Lets a caller add more text to the line just written, since no line end has been sent yet.
  std::ostream& out() { return out_; }

private:
  std::ostream& out_;
  Flags_Saver saver_;
  int indent_;
  bool first_ = true;
};

// A field of an enumeration whose enumerators run from first to last, as the
// enumeration when it holds one of them, else as one past the last, which
// every name table writes as its fallback.
template <typename Enum> Enum checked(const Enum& field, Enum first, Enum last) {
  // The field is examined as a plain integer before it is used as an enumeration. With the
  // numbering of the name tables, KrHex to KrFloat are 0x1000000 to 0x1000002; a stray 7 becomes
  // 0x1000003, index 3 in a table of three names, and so prints the fallback.
  const std::int32_t raw = raw_enum(field);
  return in_enum_range(raw, first, last) ? static_cast<Enum>(raw) : static_cast<Enum>(last + 1);
}

// These overloads fix the first and last enumerator once for types that several dumps share. An
// enumerator added at either end must be entered here too, or it prints as unknown.
KrNumValueType checked(const KrNumValueType& field) { return checked(field, KrHex, KrFloat); }
KrBitSize checked(const KrBitSize& field) { return checked(field, KR_BIT_SIZE_8, KR_BIT_SIZE_16); }
KrDataFormat checked(const KrDataFormat& field) { return checked(field, KrBinaryFormat, KrTwosComplementFormat); }

const char* truth(KrBool value) { return value ? "TRUE" : "FALSE"; }

// The lines every highlightable control starts with.
template <typename Definition> Lines& highlightable(Lines& lines, const Definition& d) {
  return lines.line("Caption:", text(d.Caption))
      .line("Hint:", text(d.Hint))
      .line("Highlighted:", d.Highlighted)
      .line("Enabled:", d.Enabled);
}

void numeric_edit(Lines& lines, const KrNumericEditDefinition& d) {
  highlightable(lines, d)
      .line("Min:", d.Min)
      .line("Max:", d.Max)
      .line("Value:", d.Value)
      .line("Decimal places:", d.DecimalPlaces)
      .line("Number Type:", checked(d.Type))
      .line("Units:", text(d.Units));
}

void spin_edit(Lines& lines, const KrSpinEditDefinition& d) {
  highlightable(lines, d)
      .line("Min:", d.Min)
      .line("Max:", d.Max)
      .line("Value", d.Value)
      .line("Increment:", d.Increment)
      .line("Decimal places:", d.DecimalPlaces)
      .line("Number type:", checked(d.Type))
      .line("Units:", text(d.Units));
}

void combo_box(Lines& lines, const KrComboBoxDefinition& d) {
  highlightable(lines, d)
      .line("ItemCount:", d.ItemCount)
      .line("ItemSelected:", d.ItemSelected)
      .line("Units:", text(d.Units));
  // Both arrays are needed for an entry. If either is null the dump ends after the units, although
  // ItemCount may be above zero.
  if (!d.ItemList || !d.Values)
    return;
  // ItemList and Values are read in parallel, so each must hold at least ItemCount entries. An
  // item "Low" with value 3 gives ten blanks and "list:Low value:3".
  for (KrWord i = 0; i < d.ItemCount; ++i)
    lines.line("list:", text(d.ItemList[i]), deep).out() << " value:" << d.Values[i];
}

void level1_register(Lines& lines, const KrLevel1RegisterDefinition& d) {
  lines.line("Hint:", text(d.Hint))
      .line("Address:", d.Address)
      .line("Value:", d.Value)
      .line("Data width:", checked(d.DataWidth))
      .line("Addr width:", checked(d.AddressWidth))
      .line("Register type:", checked(d.RegisterType, KR_REGISTER_TYPE_READ_ONLY, KR_REGISTER_TYPE_WRITE_ONLY));
}

} // namespace

// Written on one line without Lines, so it can stand inside other text. Decimal is forced because
// a stream left in hexadecimal would show build 16 as 10.
std::ostream& operator<<(std::ostream& out, const KrVersionNumber& v) {
  Flags_Saver saver(out);
  return out << std::dec << v.Major << "." << v.Minor << "." << v.Release << "." << v.Build;
}

std::ostream& operator<<(std::ostream& out, const Kr_Dac_Download_Configuration& c) {
  // The temporary lives until the end of this statement, so the flags are already restored when
  // the stream is returned.
  Lines(out, 0)
      .line("Name:", text(c.name))
      .line("min_freq:", c.min_freq)
      .line("max_freq:", c.max_freq)
      .line("min_transfer_size:", c.min_transfer_size)
      .line("max_transfer_size:", c.max_transfer_size)
      .line("max_num_channels:", c.max_num_channels)
      .line("bit_width:", c.bit_width);
  return out;
}

std::ostream& operator<<(std::ostream& out, const Kr_Dac_Cmd_Data& c) {
  Lines lines(out, 0);
  lines.line("configuration:", c.configuration)
      .line("freq:", c.freq)
      .line("data_format:", checked(c.data_format))
      .line("transfer_size:", c.transfer_size)
      .line("num_channels:", c.num_channels);
  // Writes the whole fixed-size array, whatever num_channels says. The tab in the label stands in
  // for the indent, which is 0 in this dump.
  for (int i = 0; i < KR_MAX_NUM_SIMULTANEOUS_DAC_CHANNELS_PROGRAMMED; ++i)
    lines.line("\tchannel[" + std::to_string(i) + "]:", c.channel[i]);
  lines.line("repeat:", c.repeat);
  return out;
}

std::ostream& operator<<(std::ostream& out, const Kr_Capture_Configuration& c) {
  Lines(out)
      .line("Name:", text(c.Name))
      .line("default_data_format:", checked(c.default_data_format))
      .line("BitSize:", c.BitSize)
      .line("Sampling frequency changes:", truth(c.sampling_freq_changes))
      .line("TransferMinSize:", c.TransferMinSize)
      .line("TransferMaxSize:", c.TransferMaxSize)
      .line("num_channels_returned_to_user:", c.num_channels_returned_to_user);
  return out;
}

std::ostream& operator<<(std::ostream& out, const KrDUTInfo& info) {
  Lines lines(out);
  // Starts with a line end, so the caller is expected to have written a heading on the current
  // line.
  lines.continued()
      .line("Type:", info.Type)
      .line("HistogramInfo:", info.HistogramInfo)
      .line("Revision:", text(info.Revision))
      .line("Capture Count:", info.capture_config_count);
  // The count has been written by now, so a null array with a nonzero count still shows in the
  // log.
  if (!info.capture_configs)
    return out;
  for (KrWord i = 0; i < info.capture_config_count; ++i) {
    lines.line("Configuration[" + std::to_string(i) + "]:", "");
    // The nested dump has its own Lines and starts without a line end, hence the one sent here.
    // Its saver restores the left-adjusted decimal format this dump set, and the next heading
    // again begins on a new line.
    out << '\n' << info.capture_configs[i];
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const Kr_Capture_Request& r) {
  Lines(out)
      .line("TransferSize:", r.TransferSize)
      .line("ChannelDataIndex:", r.ChannelDataIndex)
      .line("HistogramEnable:", r.HistogramEnable)
      .line("HistogramMaxBin:", r.HistogramMaxBin)
      .line("DataFormat:", checked(r.DataFormat));
  return out;
}

std::ostream& operator<<(std::ostream& out, const Kr_Gui_Tab& tab) {
  Lines(out).line("Caption:", text(tab.caption)).line("Tags:", text(tab.tags)).line("Level:", tab.level);
  return out;
}

std::ostream& operator<<(std::ostream& out, const Kr_Dll_Event_Param& event) {
  Lines lines(out, 0);
  lines.line("id:", event.id);
  // The id tells which member of param is valid, so no other may be read. An event with none of
  // these three ids writes its id line alone. The second "id:" line is the change's or message
  // box's own id.
  if (event.id == KR_DLL_EVENT_HW_CHANGE) {
    const Kr_Hw_Change_Param& p = event.param.hw_change;
    lines.line("id:", p.id).line("board_index:", p.board_index).line("dut_index:", p.dut_index);
  } else if (event.id == KR_DLL_EVENT_MESSAGE_BOX) {
    const Kr_Message_Box_Param& p = event.param.message_box;
    lines.line("id:", p.id)
        .line("Caption:", text(p.Caption))
        .line("Message:", text(p.Message))
        .line("Enabled:", p.Enabled);
  } else if (event.id == KR_DLL_EVENT_CHANNEL_DATA_SELECTION_CHANGED) {
    const Kr_Channel_Data_Selection_Changed_Params& p = event.param.channel_data_selection_changed;
    lines.line("board_index:", p.board_index)
        .line("dut_index:", p.dut_index)
        .line("channel_data_index:", p.channel_data_index);
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const Kr_Priv_Cap_Config& c) {
  Lines lines(out);
  lines.line("num_bytes_per_fpga_word:", c.num_bytes_per_fpga_word)
      .line("num_fpga_words_per_acq:", c.num_fpga_words_per_acq)
      .line("num_bytes_per_acq:", c.num_bytes_per_acq)
      .line("num_channels_per_acq:", c.num_channels_per_acq)
      .line("num_samples_per_channel_per_acq:", c.num_samples_per_channel_per_acq)
      .line("num_selectable_hw_data_streams:", c.num_selectable_hw_data_streams)
      .line("tot_num_channels:", c.tot_num_channels)
      .line("max_num_acqs_per_buf:", c.max_num_acqs_per_buf)
      .line("max_num_bufs_per_set:", c.max_num_bufs_per_set)
      .line("num_sets:", c.num_sets)
      .line("external_buffer:", c.external_buffer)
      .line("enable_buffer_concatentation:", c.enable_buffer_concatentation);
  // The label differs from the field: these lines show channel_input_selection. Both loops run
  // over the arrays' full sizes and not over the counts printed above, so entries beyond those
  // counts appear too.
  for (int i = 0; i < KR_MAX_NUM_SIMULTANEOUS_CAPTURES; ++i)
    lines.line("hw_data_streams[" + std::to_string(i) + "]:", c.channel_input_selection[i], deep);
  for (int j = 0; j < KR_ACQUISITION_MAX_SAMPLES; ++j)
    lines.line("sample_lsb_positions[" + std::to_string(j) + "]:", c.sample_lsb_positions[j], deep);
  return out;
}

std::ostream& operator<<(std::ostream& out, const Kr_Priv_Cap_Req& r) {
  Lines(out).line("num_acqs_per_set:", r.num_acqs_per_set).line("num_bufs_per_set:", r.num_bufs_per_set);
  return out;
}

std::ostream& operator<<(std::ostream& out, const KrControlDefinition& d) {
  Lines lines(out);
  // Checked once, and the same result drives both the printed name and the switch. A value outside
  // the range becomes one past KrLevel1Register, matches no case and reaches the default, so no
  // member is read for it.
  const KrRegisterControl type = checked(d.Type, KrNumericEdit, KrLevel1Register);
  lines.line("Type:", type);
  switch (type) {
  // Each case reads just the member that belongs to its type; a new control type needs a case here
  // and a wider range in the check above.
  case KrNumericEdit:
    numeric_edit(lines, d.NumericEdit);
    break;
  case KrSpinEdit:
    spin_edit(lines, d.SpinEdit);
    break;
  case KrComboBox:
    combo_box(lines, d.ComboBox);
    break;
  case KrButton:
    // Written out by hand because this dump shows no Highlighted line, which highlightable would
    // add.
    lines.line("Caption:", text(d.Button.Caption))
        .line("Hint:", text(d.Button.Hint))
        .line("Enabled:", d.Button.Enabled);
    break;
  case KrText:
    lines.line("Text:", text(d.Text.Text)).line("Enabled:", d.Text.Enabled);
    break;
  case KrCheckbox:
    highlightable(lines, d.CheckBox).line("Checked:", d.CheckBox.Checked);
    break;
  case KrRadioButton:
    highlightable(lines, d.RadioButton)
        .line("Checked:", d.RadioButton.Checked)
        .line("Group Number:", d.RadioButton.GroupNumber);
    break;
  case KrSlider:
    lines.line("Caption:", text(d.Slider.Caption))
        .line("Hint:", text(d.Slider.Hint))
        .line("Enabled:", d.Slider.Enabled)
        .line("Min:", d.Slider.Min)
        .line("Max:", d.Slider.Max)
        .line("Value:", d.Slider.Value)
        .line("Width:", d.Slider.Width)
        .line("Units:", text(d.Slider.Units));
    break;
  case KrLevel1Register:
    level1_register(lines, d.Level1Register);
    break;
  default:
    lines.line("Cannot dump unknonw type", "");
    break;
  }
  return out;
}
