#pragma once

#include "krdll/api/krdll_defs.h"
#include "krdll/api/script_def.h"
#include "krdll/boards/Board.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Board_Services;
class Bulkwire;
class USB_Device;

// One board the manager knows, under the handle the host uses.
struct Board_Entry {
  enum State { state_new = 0, state_connected = 1, state_opened = 2, state_closed = 3, state_failed = 4 };

  Board_Entry();

  std::unique_ptr<Board> board;
  KrWord user_handle = 0;
  std::int32_t hw_index = 0;
  std::string device_path;
  std::int32_t state = state_new;
  std::int32_t power_state;
  std::int32_t opened_did = -1;
  KrVersionNumber firmware_version;
  char friendly_name[128] = {};
  KrWord vid = 0xFFFF;
  KrWord pid = 0xFFFF;
  KrWord did = 0xFFFF;
  bool simulated = false;
  KrWord dut_count = 0;
  bool duts_enumerated = false;
  char dut_name[128] = {};
  char* dut_names[MAX_DUT] = {dut_name};
};

// The one object that knows which boards exist: it finds capture boards on
// USB, adds the simulated board when no USB board is there (or always, when
// the simulator settings say so), creates and destroys the board objects,
// polls them for hot-plug changes and tells the host, and serves the device
// scripts' hardware requests. Worker thread only.
class Board_Manager {
public:
  // Makes the board object of a USB entry; none while the library has no
  // USB board kind.
  using Usb_Board_Factory =
      std::function<std::unique_ptr<Board>(Board_Services&, KrWord user_handle, int hw_index, USB_Device*)>;

  // The device-interface classes of capture boards, registered in this order.
  static constexpr const char* guids[2] = {"{5F203229-5063-4d62-B30B-8E81C3A529CB}",
                                           "{A0C18B8B-194E-4ddb-B688-DF8BB90414F0}"};

  // The newest manager made is the one the board callbacks and script
  // requests reach until it is destroyed; the library's own is made on first
  // use.
  explicit Board_Manager(Board_Services& services);
  ~Board_Manager();
  Board_Manager(const Board_Manager&) = delete;
  Board_Manager& operator=(const Board_Manager&) = delete;
  static Board_Manager& instance();

  void set_usb_board_factory(Usb_Board_Factory factory) { usb_board_factory_ = std::move(factory); }

  bool init(const std::string& image_directory);
  bool close();
  void poll();
  bool run_poll_hooks();
  // Frees the buffers the boards keep for a capture's next pass; called
  // once the library has been idle a while, so never within a capture.
  void release_capture_buffers();
  bool enum_boards(KrWord* count, char*** names);
  // 0 opened, 1 unknown handle, 2 a CPU image name was given.
  int open_board(KrHandle handle, const std::string& cpu_image, std::int32_t* status, KrVersionNumber* version);
  bool board_close(KrHandle handle);
  void reset_board_state();
  bool dut_list(KrHandle handle, KrWord* count, char*** names);
  bool set_allow_unnamed_duts(bool allow);

  // Unknown handles and entries without a board throw std::out_of_range.
  Board& board(KrHandle handle);
  Board_Entry& entry(KrHandle handle);

  Interface_Ret handle_request(Request_Message* message, Request_Response* response);
  static Interface_Ret board_request_handler(Request_Handler_Data data, Request_Message* message,
                                             Request_Response* response);

  bool enumerated() const { return enumerated_; }
  const std::map<KrWord, std::unique_ptr<Board_Entry>>& boards() const { return boards_; }

private:
  void update_map();
  // Adds the entry of a USB device whose open worked.
  void add_usb_entry(KrWord hw_index, USB_Device& device);
  // Opens the devices whose open failed when the map was built (a quick
  // replug, a permission granted a moment late); true when one now opened.
  bool retry_unopened();
  void update_sim_count();
  void connect(Board_Entry& entry);
  void connect_and_poll(Board_Entry& entry);
  bool poll_board(Board_Entry& entry);
  bool enum_duts(Board_Entry& entry);
  void deliver_events();
  USB_Device* usb_device(int hw_index) const;

  Board_Services& services_;
  Board_Manager* previous_;
  std::map<KrWord, std::unique_ptr<Board_Entry>> boards_;
  bool enumerated_ = false;
  std::unique_ptr<Bulkwire> usb_;
  // Earlier USB library objects stay alive: their device objects may still be
  // referred to by boards of the same run.
  std::vector<std::unique_ptr<Bulkwire>> retired_usb_;
  KrWord device_count_ = 0;
  // Hardware indices of the devices listed but not opened since the map was built.
  std::vector<KrWord> unopened_;
  KrWord sim_count_ = 0;
  std::vector<Kr_Dll_Event_Param> events_;
  char* board_names_[MAX_BOARD] = {};
  bool sim_enabled_ = true;
  bool sim_settled_ = false;
  bool allow_unnamed_duts_ = false;
  Usb_Board_Factory usb_board_factory_;
};
