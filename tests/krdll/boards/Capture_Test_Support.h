/*
 * Provides a fake capture board, script host and services, and a fixture that joins them into one
 * loaded board. The fixture owns a script object that the board refers to: tests put sample data
 * and replies in, and the board logs commands, sequences and read lengths back. The services hand
 * out the script host and look for capture files in the test image directory. A test prepares its
 * image files first, then calls loaded_board, then sets the data and starts the capture.
 */
#pragma once

#include "Manager_Test_Support.h"

#include "krdll/description/board/Image_Map.h"
#include "krdll/boards/capture/Capture_Script_Host.h"
#include "krdll/api/cmd_def.h"

#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace kr::test {

// What the test's capture board does and did: the commands it received,
// the sequences it ran, the capture bytes it delivers (repeated as often as
// asked) and status bytes that replace the simulated firmware's answer to a
// command, one reply each.
struct Capture_Board_Script {
  std::vector<std::vector<std::uint8_t>> commands;
  std::vector<std::vector<std::uint8_t>> sequences;
  // Used oldest first, one for each sequence; once the queue is empty the simulated board answers
  // again.
  std::deque<std::vector<std::uint8_t>> sequence_replies;
  // Keyed by the first byte of the command. Each reply to that command uses up one status.
  std::map<std::uint8_t, std::deque<std::uint8_t>> status;
  std::vector<std::uint8_t> data;
  // Runs on across reads and captures, so a capture starts where the last one stopped. Assigning a
  // fresh script object sets it back to 0.
  std::size_t data_at = 0;
  std::vector<int> data_reads;
  // Called before the bytes are copied, so a test can act, or change the data, in the middle of a
  // capture.
  std::function<void()> on_data_read;

  // An empty command counts as 0xFF, which keeps the ids at the same positions as the commands.
  std::vector<std::uint8_t> command_ids() const {
    std::vector<std::uint8_t> ids;
    for (const auto& command : commands)
      ids.push_back(command.empty() ? 0xFF : command[0]);
    return ids;
  }
};

// The simulated board's firmware with the test's capture data and replies.
class Capture_Test_Board : public Board_Sim {
public:
  Capture_Test_Board(Board_Services& services, KrWord handle, Capture_Board_Script& script)
      : Board_Sim(services, handle, 0xFFFF, 0xFFFF, 1), script_(script) {}

  // Remembers the command byte, because a later read carries no command and bulk_read chooses its
  // answer by it. The write still goes on to the simulated board, which has to see the command to
  // answer it.
  int bulk_write(int endpoint, int length, const std::uint8_t* data) override {
    if (endpoint == 1 && length > 0) {
      last_ = data[0];
      script_.commands.emplace_back(data, data + length);
    }
    return Board_Sim::bulk_write(endpoint, length, data);
  }
  int bulk_read(int endpoint, int length, std::uint8_t* buffer) override {
    if (endpoint == 0) {
      auto found = script_.status.find(last_);
      if (found != script_.status.end() && !found->second.empty()) {
        // The simulated board answers first, so the reply keeps its own length and remaining
        // bytes, and just the status in byte 0 is replaced.
        const int answered = Board_Sim::bulk_read(endpoint, length, buffer);
        buffer[0] = found->second.front();
        found->second.pop_front();
        return answered;
      }
    }
    // The start command counts as well, because a script may skip the send-data command and the
    // data then follows the start directly. Reads after other commands go to the simulated board.
    if (endpoint == 2 && (last_ == CMD_ID_CAPTURE_SEND_DATA || last_ == CMD_ID_CAPTURE_START)) {
      script_.data_reads.push_back(length);
      if (script_.on_data_read)
        script_.on_data_read();
      // With 24 bytes of data, reads of 16 and 8 deliver bytes 0 to 15 and 16 to 23, and the next
      // read begins at 0 again. The check for empty data gives zeros and keeps the modulo from
      // dividing by zero.
      for (int i = 0; i < length; ++i)
        buffer[i] = script_.data.empty() ? 0 : script_.data[script_.data_at++ % script_.data.size()];
      return length;
    }
    return Board_Sim::bulk_read(endpoint, length, buffer);
  }
  bool execute_cmd_seq(KrWord dut, KrWord tx_length, const std::uint8_t* tx, KrWord rx_length,
                       std::uint8_t* rx) override {
    if (tx)
      script_.sequences.emplace_back(tx, tx + tx_length);
    if (script_.sequence_replies.empty())
      return Board_Sim::execute_cmd_seq(dut, tx_length, tx, rx_length, rx);
    // Copied, since pop_front destroys the queued element. A reply shorter than rx_length is
    // padded with zeros and a longer one is cut.
    const auto reply = script_.sequence_replies.front();
    script_.sequence_replies.pop_front();
    for (KrWord i = 0; i < rx_length; ++i)
      rx[i] = i < reply.size() ? reply[i] : 0;
    return true;
  }

private:
  Capture_Board_Script& script_;
  std::uint8_t last_ = 0xFF;
};

// A DUT script as the capture sees it: its configurations, and the answer
// of each capture stage (OK unless set), every stage recorded.
class Capture_Test_Script_Host : public Recording_Script_Host {
public:
  std::vector<Kr_Capture_Configuration> configurations;
  std::vector<Kr_Priv_Cap_Config> privates;
  std::map<Script_Capture_Stage, Interface_Ret> stage_answers;
  std::vector<Script_Capture_Stage> stages;
  int post_capture_calls = 0;
  std::vector<std::vector<KrWord>> post_capture_buffers; // the unpacked samples of each call
  Interface_Ret type_answer = INTERFACE_RET_OK;
  Script_Device_Type type = SCRIPT_DEVICE_ADC;
  KrWord general_value = 0;
  std::vector<std::pair<KrWord, KrWord>> general_writes; // address, value

  Interface_Ret get_type(KrWord, KrWord, Script_Device_Type* out) override {
    *out = type;
    return type_answer;
  }
  Interface_Ret version(KrWord, KrWord, KrString* text) override {
    static char version_text[] = "2.3.4.5";
    *text = version_text;
    return INTERFACE_RET_OK;
  }
  // Hands out pointers into the two vectors, so resizing either one later makes them dangle. The
  // count comes from configurations alone, so privates needs at least as many entries.
  Interface_Ret get_capture_parameters(KrWord, KrWord, KrWord* count, Kr_Capture_Configuration** pub,
                                       Kr_Priv_Cap_Config** priv) override {
    *count = static_cast<KrWord>(configurations.size());
    *pub = configurations.data();
    *priv = privates.data();
    return INTERFACE_RET_OK;
  }
  // The stage is recorded before its answer is looked up, so a failing stage appears in the list
  // too.
  Interface_Ret execute_capture_actions(KrWord, KrWord, const Kr_Priv_Cap_Req*, Script_Capture_Stage stage) override {
    stages.push_back(stage);
    const auto found = stage_answers.find(stage);
    return found == stage_answers.end() ? INTERFACE_RET_OK : found->second;
  }
  // Copies the samples, because the buffer belongs to the caller and may change after the call.
  Interface_Ret execute_post_capture_actions(KrWord, KrWord, const Kr_Priv_Cap_Req*, KrWord* unpacked, KrWord size,
                                             KrWord*, KrWord) override {
    ++post_capture_calls;
    post_capture_buffers.emplace_back(unpacked, unpacked + size);
    return INTERFACE_RET_OK;
  }
  Interface_Ret get_clock_frequency(KrWord, KrWord, KrDouble* out) override {
    *out = 125e6;
    return INTERFACE_RET_OK;
  }
  Interface_Ret general_access_rd(KrWord, KrWord, Kr_Debug_Access_Method, KrWord, KrWord, KrWord, KrWord, KrWord,
                                  KrWord* value) override {
    *value = general_value;
    return INTERFACE_RET_OK;
  }
  Interface_Ret general_access_wr(KrWord, KrWord, Kr_Debug_Access_Method, KrWord, KrWord, KrWord, KrWord address,
                                  KrWord, KrWord value) override {
    general_writes.emplace_back(address, value);
    return INTERFACE_RET_OK;
  }
};

// The test services with the capture's look-ups over the test image
// directory, a polling switch and a count of data callbacks.
class Capture_Test_Services : public Test_Board_Services {
public:
  using Test_Board_Services::Test_Board_Services;

  Capture_Test_Script_Host capture_host;
  bool polling_paused = false;
  int data_callbacks = 0;

  Board_Script_Host& scripts() override { return capture_host; }
  // Finds files that begin with the resolved name and end in .cap.xml. glob sorts its matches, so
  // the first by name wins if several fit; with no match the result is an empty string.
  std::string find_capture_file(const Cypress_Eeprom& b, const Dut_Eeprom& d) override {
    const std::string name =
        settings().image_map()->resolve_capture_name(id(b.vid), id(b.pid), id(b.did), b.cpu_part, b.fpga_part,
                                                     d.dut_name, d.dut_full_name, b.description, d.firmware_location);
    glob_t found{};
    std::string result;
    if (::glob((scripts_dir() + "/" + name + "*.cap.xml").c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0)
      result = found.gl_pathv[0];
    ::globfree(&found);
    return result;
  }
  // Variant 1 has its own file, and other values share the second one.
  std::string default_capture_file(const Cypress_Eeprom& b, std::int32_t variant) override {
    return scripts_dir() + "/" + board_name(b) + (variant == 1 ? "_default_1.cap.xml" : "_default_2.cap.xml");
  }
  std::string general_access_file(const Cypress_Eeprom& b) override {
    return scripts_dir() + "/" + board_name(b) + "_general_access.xml";
  }
  void set_polling_paused(bool paused) override { polling_paused = paused; }
  void invoke_data_callback(Kr_Dll_Data_Param*) override { ++data_callbacks; }

private:
  static std::int32_t id(KrWord value) { return static_cast<std::int32_t>(value); }
  std::string scripts_dir() { return image_directory() + "/scripts"; }
  std::string board_name(const Cypress_Eeprom& b) {
    std::string name =
        settings().image_map()->resolve_board_name(id(b.vid), id(b.pid), id(b.did), "", "", "", "", "", "");
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char may hold.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
  }
};

// One capture board on the emulated bus, brought up by the manager with the
// shipped descriptions of the simulated board (changed by the test first)
// and its DUT loaded.
class Capture_Test : public Manager_Test {
protected:
  // The factory must be set before the device is plugged in and polled, so that the board found
  // there is a Capture_Test_Board tied to the script. The DUT info is not read here; tests do that
  // themselves.
  Board& loaded_board() {
    capture_services = std::make_unique<Capture_Test_Services>(images.path());
    manager = std::make_unique<Board_Manager>(*capture_services);
    manager->set_usb_board_factory([this](Board_Services& s, KrWord handle, int, USB_Device*) {
      return std::make_unique<Capture_Test_Board>(s, handle, script);
    });
    manager->init(images.path());
    device = plug("capture0");
    manager->poll();
    KrWord count = 0;
    enumerate(count);
    EXPECT_EQ(count, 1u);
    Board& b = manager->board(0);
    KrVersionNumber version{};
    EXPECT_EQ(b.load_fpga(0, "", &version), 0) << b.last_error();
    // Bringing the board up sends commands of its own, and dropping them lets a test index the log
    // from its first call. The data, the queued replies and the read lengths are kept.
    script.commands.clear();
    script.sequences.clear();
    return b;
  }
  // Members of this class are destroyed before those of its base, so by default capture_services
  // would go before the inherited manager that was built on it. The explicit order ends the
  // manager first.
  ~Capture_Test() override {
    manager.reset();
    capture_services.reset();
  }

  Capture_Board_Script script;
  std::unique_ptr<Capture_Test_Services> capture_services;
  std::shared_ptr<EmulatedUsbDevice> device;
};

} // namespace kr::test
