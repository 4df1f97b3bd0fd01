#pragma once

#include "krdll/api/krdll_defs.h"
#include "krdll/api/krdll_private_types.h"
#include "platform/sys/Event.h"
#include "platform/sys/FileResult.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Board_Property;
class Dll_Command;
class Dut_Property;
class Fpga_Property;
class Root;
class Sim_Properties;
namespace kr {
class NamedMutex;
class WorkerQueue;
} // namespace kr

// The library's one context: the worker thread that runs every command, the
// poll and every host callback; the locks that serialise the host's calls
// (one per process, one shared by every process using the library); the
// host's callbacks; the image directory and the settings read from it.
//
// Everything but send(), attach() and detach() runs on the worker thread.
class Dll_Context {
public:
  static Dll_Context& instance();

  // Library load: from now on the first command starts the worker and
  // takes the locks. Library unload: ends the worker (closing every board)
  // and waits for it.
  void attach();
  void detach();

  // Runs the command on the worker and waits for it; on the worker itself
  // (a host callback calling the library) it runs at once. False when the
  // command could not be handed over (the worker has ended).
  bool send(Dll_Command& command);

  // (Re)starts the library: polling on, board manager initialised, settings
  // read afresh from the image directory.
  void start();
  void load_settings();

  // Host callbacks; each logs under module INTERNAL and honours the switch.
  bool invoke_event_callback(Kr_Dll_Event_Param* event, KrBool* reply);
  bool invoke_data_callback(Kr_Dll_Data_Param* data, KrBool* called);
  // True when no callback is set, callbacks are off, or the host's callback
  // returned exactly 1.
  bool invoke_gui_change_callback(KrWord board, KrWord dut, KrWord tab_index, KrWord control_index,
                                  KrControlDefinition* definition);
  void set_gui_change_callback(KrGuiChangeCallback callback) { gui_change_callback_ = callback; }
  void set_event_callback(KrDllEventCallback callback) { event_callback_ = callback; }
  void set_data_callback(KrDllDataCallback callback) { data_callback_ = callback; }
  void set_callbacks_enabled(bool enabled) { callbacks_enabled_ = enabled; }
  void set_polling_paused(bool paused) { polling_paused_ = paused; }
  bool polling_paused() const { return polling_paused_; }

  // The root of every file the library reads; backslashes become '/'.
  void set_image_directory(const std::string& directory);
  const std::string& image_directory() const { return image_directory_; }

  // Folders and file look-ups. Names taken from the image map or an EEPROM
  // must be plain names (Name_Refused otherwise); an unknown board throws
  // Vid_Pid_Unknown. A find_ look-up gives the first matching file in sorted
  // order, matched without regard to case, or an empty text.
  std::string scripts_dir() const;
  std::string firmware_images_dir() const;
  std::string fpga_images_dir() const;
  std::string eeprom_images_dir() const;
  std::string eeprom_image_path(const std::string& file_name) const;
  std::string find_cpu_image(const Cypress_Eeprom& board) const;
  std::string find_fpga_image(const Cypress_Eeprom& board, const Dut_Eeprom& dut) const;
  std::string find_board_description(const Cypress_Eeprom& board, std::string& pattern,
                                     const std::string& suffix) const;
  std::string find_dut_description(const Cypress_Eeprom& board, const Dut_Eeprom& dut, std::string& pattern,
                                   const std::string& suffix) const;
  std::string find_generic_dut_description(const Cypress_Eeprom& board, std::string& pattern,
                                           const std::string& suffix) const;
  std::string find_capture_file(const Cypress_Eeprom& board, const Dut_Eeprom& dut) const;
  // "<board>_default_1.cap.xml" for variant 1, "<board>_default_2.cap.xml"
  // for any other; no search.
  std::string default_capture_file(const Cypress_Eeprom& board, std::int32_t variant) const;
  std::string general_access_file(const Cypress_Eeprom& board) const;
  // The pattern is a folder, '/', and a file-name pattern whose '*' matches
  // any run of characters.
  static std::string find_first_file(const std::string& pattern);
  static std::string lower_case(std::string text);

  // Image-map entries and settings; they belong to the settings and stay
  // valid until the next start.
  Board_Property& board_property(const Cypress_Eeprom& board) const;
  void board_cpu_fpga_names(const Cypress_Eeprom& board, KrStr128& cpu, KrStr128& fpga) const;
  std::string board_friendly_name(const Cypress_Eeprom& board) const;
  bool board_dut_lists(const Cypress_Eeprom& board, std::string& duts, std::string& descriptions) const;
  bool dut_description(const Cypress_Eeprom& board, const std::string& dut_name, std::string& description) const;
  bool apply_name_replacement(const Cypress_Eeprom& board, KrStr128& name, KrStr128& dut_name) const;
  Dut_Property& dut_property(const Cypress_Eeprom& board, const Dut_Eeprom& dut) const;
  Fpga_Property& fpga_property(const Cypress_Eeprom& board, const Dut_Eeprom& dut) const;
  Sim_Properties& sim_properties() const;
  void image_map_version(KrVersionNumber* version) const;

  Dll_Context(const Dll_Context&) = delete;
  Dll_Context& operator=(const Dll_Context&) = delete;

private:
  Dll_Context();
  ~Dll_Context();

  void start_worker();
  bool on_worker() const;
  // The settings read at the last start; empty before the first.
  Root& settings() const;
  bool pass(std::vector<std::function<void()>>& tasks);
  void finish();
  void execute(Dll_Command& command, kr::Event& done);
  void run_guarded(Dll_Command& command);
  void guarded_poll(const std::function<void()>& poll);
  bool lock_instance();
  void unlock_instance();
  std::string resolved_name(const char* what_for, const std::string& name) const;

  std::unique_ptr<kr::WorkerQueue> worker_;
  // The worker as other threads may look at it without the API lock.
  std::atomic<kr::WorkerQueue*> worker_view_{nullptr};
  std::atomic<bool> attached_{false};
  bool exit_handler_registered_ = false;
  std::mutex api_mutex_;
  // The completion of a running KrShutdown, signalled once every board is
  // closed.
  kr::Event* shutdown_done_ = nullptr;
  std::unique_ptr<kr::NamedMutex> instance_mutex_;
  std::atomic<bool> detaching_{false};
  bool exit_requested_ = false;
  bool polling_paused_ = false;
  bool polling_on_ = false;
  bool started_ = false;
  bool callbacks_enabled_ = true;
  KrGuiChangeCallback gui_change_callback_ = nullptr;
  KrDllEventCallback event_callback_ = nullptr;
  KrDllDataCallback data_callback_ = nullptr;
  mutable std::unique_ptr<Root> settings_;
  std::string image_directory_ = "hardware";
};

// Reads at most `length` bytes of the file into the buffer; `length` becomes
// the count read. Only a regular file is read: anything else (a FIFO that
// would wait for a writer for good, a device) is refused with error EINVAL
// before a byte is read. Not ok when the file cannot be opened or reading
// fails.
kr::FileResult read_file(const std::string& path, KrByte* buffer, KrWord& length);
