/*
 * Supplies what the board tests run on in place of hardware, host and script engine.
 * Image_Directory gives a test its own copy of the image files; Test_Board_Services loads the
 * settings from it and answers the board's look-ups; Recording_Board replaces the transport with
 * queued replies and logs the traffic. Script calls end in the services' Recording_Script_Host,
 * and host callbacks end in the process-wide host_record(). The settings are read when the
 * services are built, so XML for them must be written earlier, while description and image files
 * are searched for at each look-up and may be added later.
 */
#pragma once

#include "krdll/description/board/Board_Properties.h"
#include "krdll/description/board/Dut_Properties.h"
#include "krdll/description/board/Fpga_Properties.h"
#include "krdll/description/board/Image_Map.h"
#include "krdll/description/tree/Root.h"
#include "krdll/boards/Board.h"
#include "krdll/boards/Board_Script_Host.h"
#include "krdll/boards/Board_Services.h"
#include "krdll/api/rsp_def.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <glob.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kr::test {

namespace fs = std::filesystem;

// A copy of the shipped image directory in the temp folder, removed at the
// end of the test; tests add, change and remove files in it.
class Image_Directory {
public:
  Image_Directory() {
    static int counter = 0;
    // The process id keeps test programs that run side by side apart, and the counter keeps
    // directories of one process apart.
    path_ = fs::temp_directory_path() / ("kr_images_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    fs::create_directories(path_);
    fs::copy(fs::path(KR_TEST_FIXTURES) / "../../hardware", path_, fs::copy_options::recursive);
  }
  ~Image_Directory() {
    // The error_code overload reports failure without throwing, which matters in a destructor: an
    // exception escaping from here would end the test program.
    std::error_code error;
    fs::remove_all(path_, error);
  }
  // A copy would share the path, and the first of the two to be destroyed would delete the
  // directory under the other.
  Image_Directory(const Image_Directory&) = delete;
  Image_Directory& operator=(const Image_Directory&) = delete;

  std::string path() const { return path_.string(); }
  std::string file(const std::string& relative) const { return (path_ / relative).string(); }
  void write(const std::string& relative, const std::string& content) const {
    // Creates missing parent folders first, since ofstream does not, so a test can name a new
    // subdirectory directly. The stream is a temporary and closes at the end of its statement, so
    // the content can be read back as soon as write() returns.
    fs::create_directories((path_ / relative).parent_path());
    std::ofstream(path_ / relative, std::ios::binary) << content;
  }
  void write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    // Building the string from a range keeps zero bytes, which EEPROM images are full of.
    write(relative, std::string(bytes.begin(), bytes.end()));
  }
  // A file that does not exist is no error here: fs::remove then just returns false.
  void remove(const std::string& relative) const { fs::remove(path_ / relative); }
  std::string read(const std::string& relative) const {
    // A missing file reads as an empty string, because the iterator over an unopened stream is at
    // its end from the start.
    std::ifstream in(path_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

private:
  fs::path path_;
};

// The script engine's side as a test sees it: every entry answers the
// configured result and is recorded by name.
class Recording_Script_Host : public Board_Script_Host {
public:
  // Set this before the call under test to make the script entries fail; it applies to all entries
  // alike until it is changed.
  Interface_Ret answer = INTERFACE_RET_OK;
  std::vector<std::string> calls;

  Interface_Ret record(const std::string& call) {
    // Recorded before the answer is returned, so an entry that is set to fail still shows up in
    // the list, in call order.
    calls.push_back(call);
    return answer;
  }
  Interface_Ret init(const std::string&) override { return record("init"); }
  // This entry and scratch_all return nothing, so `answer` has no effect on them and just the call
  // is kept.
  void set_request_handler(Request_Handler) override { record("set_request_handler"); }
  void scratch_all() override { record("scratch_all"); }
  Interface_Ret init_board(const Cypress_Eeprom&, KrWord, const std::string&, const std::string& path) override {
    // The file name alone is recorded, because the directory part differs from run to run. It
    // tells a test which description the look-up chose.
    return record("init_board " + fs::path(path).filename().string());
  }
  Interface_Ret init_dut(const Dut_Eeprom&, const Fmc_Eeprom&, KrWord, KrWord, const std::string&,
                         const std::string& path) override {
    return record("init_dut " + fs::path(path).filename().string());
  }
  Interface_Ret end_board(KrWord) override { return record("end_board"); }
  Interface_Ret end_dut(KrWord, KrWord) override { return record("end_dut"); }
  Interface_Ret execute_board_initialization(KrWord) override { return record("execute_board_initialization"); }
  Interface_Ret execute_dut_initialization(KrWord, KrWord) override { return record("execute_dut_initialization"); }
  Interface_Ret poll_hook(KrWord) override { return record("poll_hook"); }
  // The output pointers of this and the following entries stay untouched, so a caller sees the
  // values it set itself, also when the answer is INTERFACE_RET_OK.
  Interface_Ret gui_tab_enum(KrWord, KrWord, KrWord*, Kr_Gui_Tab**, KrString*) override {
    return record("gui_tab_enum");
  }
  Interface_Ret gui_control_enum(KrWord, KrWord, KrWord, KrWord*, KrControlDefinition**) override {
    return record("gui_control_enum");
  }
  Interface_Ret gui_control_change(KrWord, KrWord, KrWord, KrWord, KrControlDefinition*) override {
    return record("gui_control_change");
  }
  Interface_Ret dac_cmd_process(KrWord, KrWord, Kr_Dac_Cmd, Kr_Dac_Cmd_Data*) override {
    return record("dac_cmd_process");
  }
};

// What the host's callbacks received.
struct Host_Record {
  std::vector<Kr_Dll_Event_Param> events;
  std::vector<std::pair<KrWord, KrWord>> gui_changes; // tab, control
};

inline Host_Record& host_record() {
  // One object for the whole program, since the callbacks are plain functions with no context
  // pointer to carry a record. Creating a Test_Board_Services empties it; a test that checks
  // single steps clears it in between.
  static Host_Record record;
  return record;
}

// The library's look-ups over a test image directory, as the library makes
// them: names from the image map, patterns lower-cased, the first match.
class Test_Board_Services : public Board_Services {
public:
  explicit Test_Board_Services(const std::string& image_directory) : directory_(image_directory) {
    // Drops what an earlier test left in the shared record. It also means that a second services
    // object in the same test wipes the events received so far.
    host_record() = {};
    // Both files are read here and not again, so a changed image map or simulation file takes
    // effect just for services built afterwards. Board_Test writes its map first for this reason.
    settings_.load_description_file(directory_ + "/scripts/__sim.xml");
    settings_.load_description_file(directory_ + "/scripts/image_map.xml");
  }

  Root& settings() { return settings_; }
  Recording_Script_Host script_host;

  Board_Property* board_property(const Cypress_Eeprom& b) override {
    return settings_.image_map()->board_properties()->find_board_property(
        static_cast<std::int32_t>(b.vid), static_cast<std::int32_t>(b.pid), static_cast<std::int32_t>(b.did));
  }
  Dut_Property* dut_property(const Cypress_Eeprom&, const Dut_Eeprom& d) override {
    return settings_.image_map()->dut_properties()->find_dut_property(d.dut_full_name);
  }
  Fpga_Property* fpga_property(const Cypress_Eeprom& b, const Dut_Eeprom& d) override {
    // Goes in two steps: the identity of board and DUT is resolved to an FPGA name, then the entry
    // is looked up under it. find_fpga_image() resolves with the same arguments, so the property
    // and the image file belong to the same name.
    const std::string name =
        settings_.image_map()->resolve_fpga_name(id(b.vid), id(b.pid), id(b.did), b.cpu_part, b.fpga_part, d.dut_name,
                                                 d.dut_full_name, b.description, d.firmware_location);
    return settings_.image_map()->fpga_properties()->find_fpga_property(name);
  }
  Sim_Properties* sim_properties() override { return settings_.sim_properties(); }
  void board_cpu_fpga_names(const Cypress_Eeprom& b, char* cpu, char* fpga) override {
    const Board_Property* p = board_property(b);
    // The limit of 128 includes the ending zero, so both caller buffers must hold at least 128
    // bytes; longer names are cut.
    std::snprintf(cpu, 128, "%s", p->cpu().c_str());
    std::snprintf(fpga, 128, "%s", p->fpga().c_str());
  }
  std::string board_friendly_name(const Cypress_Eeprom& b) override { return board_property(b)->friendly_name(); }
  void board_dut_lists(const Cypress_Eeprom& b, std::string& duts, std::string& descs) override {
    // Cleared before the look-up, so that a board whose look-up throws leaves two empty lists
    // instead of the caller's old content.
    duts.clear();
    descs.clear();
    try {
      const Board_Property* p = board_property(b);
      // The attributes may be null when absent, and a std::string must not be assigned a null
      // pointer, hence the empty text.
      duts = p->duts() ? p->duts() : "";
      descs = p->dut_descs() ? p->dut_descs() : "";
    } catch (const std::exception&) {
    }
  }
  bool dut_description(const Cypress_Eeprom& b, const std::string& name, std::string& desc) override {
    // Walks the two comma-separated lists in step and compares names exactly. With
    // "simadc16,other" and "Simulated 16-bit ADC,Other ADC", a search for "other" fails on the
    // first pair, moves to d = 9 and e = 21, and returns true with "Other ADC".
    std::string duts, descs;
    board_dut_lists(b, duts, descs);
    std::size_t d = 0, e = 0;
    for (;;) {
      const std::size_t dn = duts.find(',', d), en = descs.find(',', e);
      // Written before the comparison, so after a false result desc holds the last description
      // tried and not a match.
      desc = descs.substr(e, en == std::string::npos ? std::string::npos : en - e);
      if (duts.substr(d, dn == std::string::npos ? std::string::npos : dn - d) == name)
        return true;
      if (dn == std::string::npos)
        return false;
      d = dn + 1;
      // When there are fewer descriptions than names, e stays at the end of the list. substr()
      // accepts that position and gives an empty text, so the remaining names get empty
      // descriptions.
      e = en == std::string::npos ? descs.size() : en + 1;
    }
  }
  void apply_name_replacement(const Cypress_Eeprom& b, char* name, char* dut_name) override {
    const Board_Property* p = board_property(b);
    if (!p->replace())
      return;
    // The prefix and the DUT name are joined first and dut_name is emptied afterwards; the other
    // order would lose the name. The `name` buffer must hold 128 bytes. Boards without a
    // replacement keep both texts.
    std::snprintf(name, 128, "%s%s", p->replace_prefix().c_str(), dut_name);
    dut_name[0] = '\0';
  }
  std::string find_board_description(const Cypress_Eeprom& b, std::string& pattern,
                                     const std::string& suffix) override {
    // The caller gets the pattern back with its original case, also when nothing matches. The
    // search runs on a lower-cased copy: a name Fmc with suffix .brd.xml is reported as
    // Fmc*.brd.xml and finds fmc.brd.xml.
    pattern = scripts_dir() + "/" + board_name(b) + "*" + suffix;
    return find_first(pattern);
  }
  std::string find_dut_description(const Cypress_Eeprom& b, const Dut_Eeprom& d, std::string& pattern,
                                   const std::string& suffix) override {
    // Unlike the board description, this name depends on the DUT texts as well, so dut_eeprom data
    // must be filled in before the call.
    const std::string name =
        settings_.image_map()->resolve_register_name(id(b.vid), id(b.pid), id(b.did), b.cpu_part, b.fpga_part,
                                                     d.dut_name, d.dut_full_name, b.description, d.firmware_location);
    pattern = scripts_dir() + "/" + name + "*" + suffix;
    return find_first(pattern);
  }
  std::string find_generic_dut_description(const Cypress_Eeprom& b, std::string& pattern,
                                           const std::string& suffix) override {
    // Built from the board name alone, so it can be asked without a Dut_Eeprom.
    pattern = scripts_dir() + "/" + board_name(b) + "_generic*" + suffix;
    return find_first(pattern);
  }
  std::string find_fpga_image(const Cypress_Eeprom& b, const Dut_Eeprom& d) override {
    const std::string name =
        settings_.image_map()->resolve_fpga_name(id(b.vid), id(b.pid), id(b.did), b.cpu_part, b.fpga_part, d.dut_name,
                                                 d.dut_full_name, b.description, d.firmware_location);
    return find_first(directory_ + "/fpga_images/" + name + "*.bit");
  }
  std::string find_cpu_image(const Cypress_Eeprom& b) override {
    const std::string name =
        settings_.image_map()->resolve_cpu_name(id(b.vid), id(b.pid), id(b.did), "", "", "", "", "", "");
    return find_first(directory_ + "/firmware_images/" + name + "*.bix");
  }
  std::string eeprom_image_path(const std::string& name) override { return directory_ + "/eeprom_images/" + name; }
  std::string image_directory() override { return directory_; }
  // Hands out a static function, as the event callback below does; both leave their traces in
  // host_record().
  Root::Gui_Cb gui_change_callback() override { return gui_changed; }
  Root::Event_Cb event_callback() override { return event; }
  Board_Script_Host& scripts() override { return script_host; }

private:
  static std::int32_t id(KrWord value) { return static_cast<std::int32_t>(value); }
  std::string scripts_dir() const { return directory_ + "/scripts"; }
  std::string board_name(const Cypress_Eeprom& b) {
    return settings_.image_map()->resolve_board_name(id(b.vid), id(b.pid), id(b.did), "", "", "", "", "", "");
  }
  static std::string find_first(std::string pattern) {
    // The pattern needs a slash, which the callers ensure by putting the directory in front.
    // Lower-casing starts there, so the case of the directory part, which is real on disk, is
    // kept.
    const auto slash = pattern.rfind('/');
    std::transform(pattern.begin() + static_cast<long>(slash), pattern.end(),
                   pattern.begin() + static_cast<long>(slash),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    glob_t found{};
    std::string result;
    // glob() sorts its matches, so with several files the first in that order wins. No match gives
    // an empty string. The result is copied before globfree() releases the list.
    if (::glob(pattern.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0)
      result = found.gl_pathv[0];
    ::globfree(&found);
    return result;
  }
  static bool gui_changed(KrWord, KrWord, KrWord tab, KrWord control, KrControlDefinition*) {
    host_record().gui_changes.emplace_back(tab, control);
    return true;
  }
  static bool event(Kr_Dll_Event_Param* param, KrWord*) {
    host_record().events.push_back(*param);
    return true;
  }

  std::string directory_;
  Root settings_;
};

// A board whose transport is a script of replies: each read on an endpoint
// takes the next queued reply (shorter or missing replies move fewer bytes),
// each write is recorded. With silent set nothing moves at all.
class Recording_Board : public Board {
public:
  // The default ids are those of the Sim entry in the image map; other ids select another entry
  // once open() has put them into the identity.
  Recording_Board(Board_Services& services, KrWord handle, std::uint32_t vid = 0xFFFF, std::uint32_t pid = 0xFFFF,
                  std::uint32_t did = 1)
      : Board(services, handle), vid_(vid), pid_(pid), did_(did) {}

  // Makes writes and reads return -1 and execute_cmd_seq() false. Refused writes are not recorded,
  // attempted reads are, and queued replies stay in place.
  bool silent = false;
  // Decides the endpoint for EEPROM data: with true the board reads it from endpoint 2, with false
  // from endpoint 0. Replies must be queued to match.
  bool legacy = true;
  bool downloaded = false;
  std::vector<std::pair<int, std::vector<std::uint8_t>>> writes;
  std::vector<std::pair<int, int>> reads; // endpoint, length asked
  // One queue per endpoint, so the order between endpoints is not enforced here. A test that cares
  // about it compares `reads`.
  std::map<int, std::deque<std::vector<std::uint8_t>>> replies;

  void reply(int endpoint, std::vector<std::uint8_t> bytes) { replies[endpoint].push_back(std::move(bytes)); }
  void status(std::uint8_t byte) { reply(0, {byte}); }

  bool IsLegacyBoard() override { return legacy; }
  int bulk_write(int endpoint, int length, const std::uint8_t* data) override {
    if (silent)
      return -1;
    writes.emplace_back(endpoint, std::vector<std::uint8_t>(data, data + length));
    return length;
  }
  int bulk_read(int endpoint, int length, std::uint8_t* buffer) override {
    reads.emplace_back(endpoint, length);
    auto& queue = replies[endpoint];
    if (silent || queue.empty())
      return -1;
    // Copied before pop_front() destroys the entry. A read takes a whole reply: asking 10 bytes of
    // a 20-byte reply drops the other 10, and asking 64 bytes of a 1-byte reply returns 1.
    const std::vector<std::uint8_t> next = queue.front();
    queue.pop_front();
    const int n = std::min(length, static_cast<int>(next.size()));
    std::copy_n(next.begin(), n, buffer);
    return n;
  }
  bool execute_cmd_seq(KrWord, KrWord, const std::uint8_t*, KrWord rx_length, std::uint8_t* rx) override {
    std::fill_n(rx, rx_length, 0);
    // The status sits in the last byte, behind zeroed data, so rx_length must be at least 1.
    rx[rx_length - 1] = RSP_SUCCESS;
    return !silent;
  }
  bool open(const std::string&, std::int32_t& device_release, bool& downloaded_out) override {
    // Fills in the ids that an opened device would report. The services' look-ups use them as
    // keys, so without them no catalogue entry would be found.
    Cypress_Eeprom& board = identity();
    board.vid = vid_;
    board.pid = pid_;
    board.did = did_;
    device_release = 7;
    downloaded_out = downloaded;
    return true;
  }
  int packet_size() override { return 512; }

  // The writes on the command endpoint, as bytes.
  std::vector<std::vector<std::uint8_t>> commands() const {
    std::vector<std::vector<std::uint8_t>> result;
    for (const auto& [endpoint, bytes] : writes)
      if (endpoint == 1)
        result.push_back(bytes);
    return result;
  }

private:
  std::uint32_t vid_, pid_, did_;
};

} // namespace kr::test
