/*
 * Reads description documents into the tree of elements and connects that tree to the host through
 * stored callbacks. A load opens the file and hands it to expat in one call, whose events build
 * the elements by way of the stack; then the texts are refreshed into values, the control defaults
 * are sent and extract_bits is defined. The first of the checked steps to fail ends the load with
 * false, and what was already read stays in the tree. The wrappers around the host callbacks log a
 * line and return false when theirs is not set.
 */
#include "krdll/description/tree/Root.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/formulas/Extract_Bits.h"
#include "krdll/description/tree/Xml_Log.h"

#include "platform/sys/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* defaults_failed = "Error setting all the default values for the XML objects";

} // namespace

Root::Root()
    : Element(this), interface_(this), pins_(this), gui_(this), formulas_(this), registers_(this),
      capture_configurations_(this), image_map_(this), sim_properties_(this), stack_(this),
      parser_(XML_ParserCreate(nullptr)), fpga_clk_freq_value_(&fpga_clk_freq_),
      calculated_clk_freq_value_(&calculated_clk_freq_), calc_clk_freq_(this), boot_seq_(this) {
  XML_SetUserData(parser_, &stack_);
  XML_SetElementHandler(parser_, xml_start_element, xml_end_element);
  XML_SetCharacterDataHandler(parser_, xml_character_data);
  // The map points at members of this object and owns nothing, so its entries are good for as long
  // as the root lives.
  globals_["fpga_clk_freq"] = &fpga_clk_freq_value_;
  globals_["calculated_clk_freq"] = &calculated_clk_freq_value_;
}

Root::~Root() { XML_ParserFree(parser_); }

// Both numbers are only stored here and passed back to the host in the callbacks; they are 0 until
// this is called.
void Root::set_board(KrWord user, KrWord dut) {
  user_ = user;
  dut_ = dut;
}

// Accepts null for a callback and still returns true; the wrapper that needs it then fails when it
// is called.
bool Root::set_callbacks(Execute_Cmd_Seq_Helper execute_cmd_seq, Bulk_Usb_Tx_Helper bulk_usb_tx,
                         Bulk_Usb_Rx_Helper bulk_usb_rx, Gui_Cb gui, Event_Cb event,
                         Get_Fpga_Clock_Counts_Helper get_fpga_clock_counts, Get_Detected_Clock_Freq_Helper reset_fpga,
                         Execute_Enable_Triggered_Capture_Helper execute_enable_triggered_capture) {
  execute_cmd_seq_helper_ = execute_cmd_seq;
  bulk_usb_tx_helper_ = bulk_usb_tx;
  bulk_usb_rx_helper_ = bulk_usb_rx;
  gui_cb_ = gui;
  event_cb_ = event;
  get_fpga_clock_counts_helper_ = get_fpga_clock_counts;
  get_detected_clock_freq_helper_ = reset_fpga;
  execute_enable_triggered_capture_helper_ = execute_enable_triggered_capture;
  return true;
}

// Finds only the two clock frequencies the constructor entered; any other name gives null.
Base_Val_Type* Root::find_value(const std::string& name) {
  const auto found = globals_.find(name);
  return found == globals_.end() ? nullptr : found->second;
}

bool Root::load_description_file(const std::string& path) {
  int fd = -1;
  const kr::FileResult opened = kr::OpenRegularFile(path, fd);
  if (!opened.ok()) {
    // A refused file says why; a missing or unreadable one is reported as
    // it always was.
    const std::string why = opened.error == EINVAL ? " (" + opened.reason + ")" : std::string();
    xml_log() << "Could not open file:" << path << why << '\n';
    return false;
  }
  // Each document starts from the root alone: elements left open by a
  // document that failed must not receive the next one.
  stack_.reset();
  // Resetting an expat parser also clears its handlers and user data. Without the calls below, the
  // document would be parsed but no element would be built.
  XML_ParserReset(parser_, nullptr);
  XML_SetUserData(parser_, &stack_);
  XML_SetElementHandler(parser_, xml_start_element, xml_end_element);
  XML_SetCharacterDataHandler(parser_, xml_character_data);
  const bool read = read_document(fd, path);
  ::close(fd);
  // The file is closed before the result is looked at, so a failed read does not leave it open.
  if (!read)
    return false;
  // By now the whole document is in the tree. The values must be refreshed before the defaults are
  // sent, as the defaults report them.
  if (!refresh_globals()) {
    xml_log() << defaults_failed << '\n';
    return false;
  }
  if (!send_defaults())
    return false;
  formulas_.define_fun("extract_bits", extract_bits);
  return true;
}

// The whole document goes to the parser in one call, read straight into the
// parser's own buffer. The parser scans an unfinished token again from its
// start on every call, so a document fed in small pieces costs time that
// grows with the square of its longest token: an unclosed comment of a few
// MiB took minutes.
bool Root::read_document(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    xml_log() << "Read error while reading:" << path << '\n';
    return false;
  }
  // Checked before a buffer is requested. The limit of 33554432 bytes also keeps the size within
  // the int that expat takes, and a negative size turns into a huge unsigned one and is refused
  // too.
  if (static_cast<std::uint64_t>(st.st_size) > max_description_size) {
    xml_log() << "Description file too large:" << path << " (" << st.st_size << " bytes; at most "
              << max_description_size << ")\n";
    return false;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  // An empty file still asks for one byte, so it gets a buffer and goes on to the parser, which
  // rejects it for having no element.
  char* buffer = static_cast<char*>(XML_GetBuffer(parser_, static_cast<int>(std::max<std::size_t>(size, 1))));
  if (!buffer) {
    xml_log() << "Out of memory while reading:" << path << '\n';
    return false;
  }
  // A file that shrinks meanwhile ends where it ends; one that grows is cut
  // at the size it had.
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t n = ::read(fd, buffer + filled, size - filled);
    // A signal can interrupt the read before any byte has arrived; that calls for another try, not
    // a failure.
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      xml_log() << "Read error while reading:" << path << '\n';
      return false;
    }
    if (n == 0)
      break;
    filled += static_cast<std::size_t>(n);
  }
  // XML_TRUE marks the buffer as the end of the document, so unclosed elements are an error here.
  // A stop_parser call made by an element during the parse ends up in this branch as well, because
  // expat reports an aborted parse as an error.
  if (XML_ParseBuffer(parser_, static_cast<int>(filled), XML_TRUE) == XML_STATUS_ERROR) {
    const auto line = static_cast<unsigned long>(XML_GetCurrentLineNumber(parser_));
    const char* error = XML_ErrorString(XML_GetErrorCode(parser_));
    std::fprintf(stderr, "Parse error at line %lu:\n%s\n", line, error ? error : "");
    // The stack is not unwound after an error, so its top tells where in the document reading
    // ended.
    const Element* open = stack_.empty() ? this : stack_.top();
    xml_log() << *open << "Parse error at line " << line << ": " << (error ? error : "") << '\n';
    return false;
  }
  return true;
}

// The controls' defaults are reported with the host left out. The flag is
// cleared whatever the outcome: left set after a failure, it would keep every
// later control change from reaching the host.
bool Root::send_defaults() {
  defaults_ = true;
  const bool sent = gui_.tabs()->send_gui_changes();
  defaults_ = false;
  if (!sent)
    xml_log() << defaults_failed << '\n';
  return sent;
}

// Called from within a start tag, this may still be followed by an event, such as the end of an
// empty element, so the handlers must cope with one.
void Root::stop_parser() { XML_StopParser(parser_, XML_FALSE); }

// Runs in this order and ends at the first part that fails; the parts after it are not refreshed
// and keep the values they had.
bool Root::refresh_globals() {
  return registers_.refresh() && interface_.refresh() && formulas_.refresh() && gui_.tabs()->refresh_controls() &&
         capture_configurations_.refresh();
}

// The frequency is returned even when the refresh or the sending fails; the caller learns of a
// failure only from the log.
double Root::apply_defaults() {
  if (!refresh_globals())
    xml_log() << defaults_failed << '\n';
  else
    send_defaults();
  return calculated_clk_freq_;
}

bool Root::execute_boot_seq() { return boot_seq_.execute(); }

bool Root::configure_pins() { return pins_.configure_lines(); }

// Only the fields that were read are written: "2.5" returns 2 and sets Major and Minor, leaving
// Release and Build as the caller had them. For an empty text sscanf returns EOF, which is
// negative, so nothing is copied and the caller gets that negative count.
int Root::parse_version(KrVersionNumber* version) const {
  int fields[4] = {};
  const int count = std::sscanf(version_.c_str(), "%d.%d.%d.%d", &fields[0], &fields[1], &fields[2], &fields[3]);
  KrWord* targets[4] = {&version->Major, &version->Minor, &version->Release, &version->Build};
  for (int i = 0; i < count && i < 4; ++i)
    *targets[i] = static_cast<KrWord>(fields[i]);
  return count;
}

// Returns false so that a wrapper can log and fail in a single statement.
bool Root::not_set(const char* helper) {
  xml_log() << *this << helper << " not set" << '\n';
  return false;
}

bool Root::execute_cmd_seq(KrWord tx_length, KrByte* tx, KrWord rx_length, KrByte* rx) {
  if (!execute_cmd_seq_helper_)
    return not_set("execute_cmd_seq_helper");
  return execute_cmd_seq_helper_(user_, dut_, tx_length, tx, rx_length, rx);
}

bool Root::bulk_usb_tx(KrWord length, KrByte* bytes) {
  if (!bulk_usb_tx_helper_)
    return not_set("bulk_usb_tx_helper");
  return bulk_usb_tx_helper_(user_, dut_, length, bytes);
}

bool Root::bulk_usb_rx(KrWord length, KrByte* buffer) {
  if (!bulk_usb_rx_helper_)
    return not_set("bulk_usb_rx_helper");
  return bulk_usb_rx_helper_(user_, dut_, length, buffer);
}

// The callback is checked before the defaults flag, so a call without one fails even while
// defaults are being sent.
bool Root::gui_cb(KrWord tab, KrWord control, KrControlDefinition* definition) {
  if (!gui_cb_)
    return not_set("gui_cb");
  if (defaults_)
    return true;
  return gui_cb_(user_, dut_, tab, control, definition);
}

bool Root::get_fpga_clock_counts() {
  if (!get_fpga_clock_counts_helper_)
    return not_set("get_fpga_clock_counts_helper");
  // The helper writes straight into the variable, past the typed value's set. The text must
  // therefore be brought up to date by hand, or dump would show the old one; no change callback
  // runs.
  const bool result = get_fpga_clock_counts_helper_(user_, &fpga_clk_freq_);
  fpga_clk_freq_value_.update_text();
  return result;
}

// Runs the callback that set_callbacks receives as reset_fpga and stores under the clock frequency
// name. It is given the user number but not the dut number.
bool Root::reset_fpga() {
  if (!get_detected_clock_freq_helper_)
    return not_set("get_detected_clock_freq_helper");
  return get_detected_clock_freq_helper_(user_);
}

bool Root::execute_enable_triggered_capture(KrWord value) {
  if (!execute_enable_triggered_capture_helper_)
    return not_set("execute_enable_triggered_capture_helper");
  return execute_enable_triggered_capture_helper_(user_, dut_, value);
}

bool Root::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  // expat passes names and values in turn, ended by a null, hence the step of two.
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "version") == 0) {
      version_ = attribute[1];
    } else {
      xml_log() << *this << "Undefined attribute" << '\n';
      return false;
    }
  }
  return true;
}

// Handles both the document element and the sections inside it. For "kr5" it returns the root
// itself, which then lies on the stack twice, so the section tags that follow arrive here again.
Element* Root::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "kr5") == 0) {
    if (parse_attributes(name, attributes))
      return this;
    xml_log() << *this << "Top level entry invalid" << '\n';
    stop_parser();
    return nullptr;
  }
  // Sections are members that already exist, not new objects, so a section that occurs again, in
  // this document or a later one, is read into the same member.
  const std::pair<const char*, Element*> members[] = {
      {"interface", &interface_},
      {"registers", &registers_},
      {"pins", &pins_},
      {"formulas", &formulas_},
      {"gui", &gui_},
      {"capture_configurations", &capture_configurations_},
      {"calc_clk_freq", &calc_clk_freq_},
      {"boot_seq", &boot_seq_},
      {"image_map", &image_map_},
      {"sim", &sim_properties_},
  };
  for (const auto& [member_name, member] : members) {
    if (std::strcmp(name, member_name) != 0)
      continue;
    // A member that refuses its attributes ends the whole parse; the section is not skipped.
    if (member->parse_attributes(name, attributes))
      return member;
    xml_log() << *this << "Object invalid:" << *member << '\n';
    stop_parser();
    return nullptr;
  }
  xml_log() << *this << "Unknown element:" << name << '\n';
  stop_parser();
  return nullptr;
}

void Root::dump(std::ostream& out) const {
  interface_.dump(out);
  formulas_.dump(out);
  registers_.dump(out);
  gui_.dump(out);
  capture_configurations_.dump(out);
  calc_clk_freq_.dump(out);
  boot_seq_.dump(out);
  image_map_.dump(out);
  pins_.dump(out);
  sim_properties_.dump(out);
  // The map is sorted by name, so calculated_clk_freq is printed before fpga_clk_freq.
  for (const auto& [name, value] : globals_) {
    write_indent(out);
    out << name << ": ";
    value->print(out);
    out << '\n';
  }
}
