/*
 * Keeps a map from handles to the capture boards on USB, plus at most one simulated board, and
 * carries the host's calls to them. After init has made the USB object, poll enumerates devices
 * and builds the map, and enum_boards brings boards up and returns their names. Later polls
 * question the live boards; a changed count or power state, or a failed transfer, discards the
 * whole map, builds it anew and reports to the host by event. Handles are hardware indexes, so a
 * handle or a name pointer holds only until the next rebuild. Script requests return through a
 * static handler to the active manager.
 */
#include "krdll/boards/Board_Manager.h"

#include "bulkwire/Bulkwire.h"
#include "krdll/api/cmd_def.h"
#include "krdll/api/rsp_def.h"
#include "krdll/boards/Board_Imp.h"
#include "krdll/boards/Board_Log.h"
#include "krdll/boards/Board_Protocol.h"
#include "krdll/boards/Board_Script_Host.h"
#include "krdll/boards/Board_Services.h"
#include "krdll/boards/Board_Sim.h"
#include "krdll/boards/context/Library_Board_Services.h"
#include "krdll/description/board/Sim_Properties.h"

#include <cstring>
#include <stdexcept>

namespace {

// The manager that instance() returns and that script requests reach. Null until a first manager
// is constructed.
Board_Manager* active_manager = nullptr;

constexpr int ep_command = 1;
constexpr int ep_reply = 0;

decltype(auto) state_log() { return board_log(KR_DEBUG_MODULE_BOARD_STATE); }
decltype(auto) polling_log() { return board_log(KR_DEBUG_MODULE_BOARD_STATE_POLLING); }

} // namespace

// Until the board has answered, the power state is unknown, which enum_boards and run_poll_hooks
// do not treat as off. The version words are all ones until init of the board fills them in.
Board_Entry::Board_Entry() : power_state(RSP_POWER_STATE_UNKNOWN), firmware_version{~0u, ~0u, ~0u, ~0u} {}

// Managers nest: the newest becomes active and remembers the one before it. They have to be
// destroyed in the reverse order of their construction for the chain of previous_ pointers to stay
// valid.
Board_Manager::Board_Manager(Board_Services& services) : services_(services), previous_(active_manager) {
  active_manager = this;
}

Board_Manager::~Board_Manager() {
  // Boards go before the manager that their callbacks reach.
  boards_.clear();
  // A manager that is no longer the active one leaves the pointer alone, so it does not displace a
  // newer manager.
  if (active_manager == this)
    active_manager = previous_;
}

// The library's own manager serves the library's context; it is made on
// first use, after the services it uses.
Board_Manager& Board_Manager::instance() {
  // A manager constructed elsewhere is already active, and then the library's own one is never
  // made here. Otherwise the constructor of the static below sets active_manager, which makes the
  // dereference at the end valid.
  if (!active_manager) {
    // Declared before the manager because function statics are destroyed in reverse order: the
    // manager holds a reference to the services and its boards still use them while it is being
    // torn down.
    static Library_Board_Services services;
    static Board_Manager library(services);
    library.set_usb_board_factory(
        [](Board_Services& board_services, KrWord user_handle, int hw_index, USB_Device* device) {
          return std::make_unique<Board_Imp>(board_services, user_handle, hw_index, device);
        });
  }
  return *active_manager;
}

// The lookup for callers that need the entry to exist. It throws std::out_of_range for an unknown
// handle; open_board and handle_request turn that into an error result, while dut_list lets it
// pass to its caller.
Board_Entry& Board_Manager::entry(KrHandle handle) {
  const auto found = boards_.find(handle);
  if (found == boards_.end()) {
    state_log() << "Internal error.  User handle not found:" << handle << '\n';
    throw std::out_of_range("board handle not found");
  }
  return *found->second;
}

// Stricter than entry(): an entry that was never brought up, failed or was closed has no board
// object, and that too ends in std::out_of_range.
Board& Board_Manager::board(KrHandle handle) {
  Board_Entry& found = entry(handle);
  if (!found.board) {
    state_log() << "Internal error.  board object not allocated yet:" << handle << '\n';
    throw std::out_of_range("board object not allocated");
  }
  return *found.board;
}

bool Board_Manager::init(const std::string& image_directory) {
  services_.scripts().init(image_directory);
  services_.scripts().set_request_handler(board_request_handler);
  state_log() << "USB configuration: " << guids[0] << ' ' << guids[1] << '\n';
  // The earlier USB library object lets go of its devices, so that the new
  // one finds them; boards still holding its device objects fail their next
  // poll and the map is rebuilt on the new object.
  if (usb_) {
    usb_->Close();
    // The old object is closed but kept alive, since boards in the map hold plain pointers to its
    // devices and do not own them. Destroying it here would leave those pointers dangling until
    // the next rebuild.
    retired_usb_.push_back(std::move(usb_));
  }
  // If creation fails, usb_ stays null and init still returns true. The other methods accept a
  // null usb_: polling then counts zero devices and usb_device() returns null.
  try {
    usb_ = std::make_unique<Bulkwire>();
  } catch (const std::exception& error) {
    state_log() << "USB library could not be created: " << error.what() << '\n';
  }
  if (usb_) {
    usb_->Open();
    for (const char* guid : guids)
      usb_->Register_GUID(guid);
  }
  return true;
}

// Closes the USB object without releasing it or touching the map. Entries go with the next rebuild
// or with the manager.
bool Board_Manager::close() {
  services_.scripts().scratch_all();
  if (usb_) {
    state_log() << "USB close" << '\n';
    usb_->Close();
  }
  return true;
}

// Returns null without a USB object, for an index outside 0 to MaxDevices - 1, or when the slot
// itself is empty, so callers have to test the result.
USB_Device* Board_Manager::usb_device(int hw_index) const {
  if (!usb_ || hw_index < 0 || hw_index >= Bulkwire::MaxDevices)
    return nullptr;
  return usb_->Devices[static_cast<std::size_t>(hw_index)];
}

// Decides whether the one simulated board is present. It reads device_count_, so that must be up
// to date before the call. Once the answer is yes it is settled and stays so until
// reset_board_state clears it; a no is looked at again on every call.
void Board_Manager::update_sim_count() {
  if (!sim_enabled_) {
    sim_count_ = 0;
    sim_settled_ = false;
    return;
  }
  if (sim_settled_)
    return;
  std::int32_t always_active = 0;
  Sim_Properties* sim = services_.sim_properties();
  if (sim)
    sim->get_property("always_active", always_active);
  // Without always_active the simulated board only stands in for missing hardware. Say it is
  // active with no device and one is plugged in: the count goes from 0 to 1, poll resets the
  // state, and this test then sees device_count_ 1 and leaves sim_count_ at 0.
  if (always_active == 0) {
    if (device_count_ != 0 || !sim || !sim->loaded())
      return;
    state_log() << "Sim enabled." << '\n';
  }
  sim_count_ = 1;
  sim_settled_ = true;
}

// The map holds at most MAX_BOARD entries: the host's name list has no room
// for more, so further devices stay out of the map.
void Board_Manager::update_map() {
  if (usb_) {
    device_count_ = static_cast<KrWord>(usb_->Enumerate_Devices());
  } else {
    state_log() << "Update board map. WinUSB not initialized" << '\n';
    device_count_ = 0;
  }
  polling_log() << "Boards detected by USB library:" << device_count_ << '\n';
  update_sim_count();
  // Old indexes refer to the previous enumeration and could name a different device now.
  unopened_.clear();
  for (KrWord i = 0; i < device_count_ && boards_.size() < MAX_BOARD; ++i) {
    USB_Device* device = usb_device(static_cast<int>(i));
    if (!device) {
      state_log() << "HW index:" << i << " Not Initialized." << '\n';
      continue;
    }
    // A device that cannot be opened yet gets no entry, only a place in unopened_ for
    // retry_unopened. Its index is not reused: if device 0 of two fails, the map holds handle 1
    // alone and handle 0 stays free for it.
    if (!device->Init_Device()) {
      device->Free_Device();
      state_log() << "HW index:" << i << " open failed.  Trying again later." << '\n';
      unopened_.push_back(i);
      continue;
    }
    add_usb_entry(i, *device);
  }
  // Simulated boards are numbered after the devices, so handles cannot collide: with two devices
  // and one simulated board the handles are 0, 1 and 2.
  for (KrWord i = device_count_; i < device_count_ + sim_count_ && boards_.size() < MAX_BOARD; ++i) {
    auto entry = std::make_unique<Board_Entry>();
    entry->user_handle = i;
    entry->hw_index = static_cast<std::int32_t>(i);
    entry->simulated = true;
    boards_[i] = std::move(entry);
  }
}

void Board_Manager::add_usb_entry(KrWord hw_index, USB_Device& device) {
  auto entry = std::make_unique<Board_Entry>();
  entry->user_handle = hw_index;
  entry->hw_index = static_cast<std::int32_t>(hw_index);
  entry->device_path = device.Device_Path();
  boards_[hw_index] = std::move(entry);
}

// Tries the devices that update_map could not open, without disturbing entries that exist. A
// device that opens now gets the handle it would have had at first; one that is still missing,
// failing or beyond MAX_BOARD stays in the list for the next poll. Returns true if at least one
// was added.
bool Board_Manager::retry_unopened() {
  bool opened = false;
  for (auto index = unopened_.begin(); index != unopened_.end();) {
    USB_Device* device = usb_device(static_cast<int>(*index));
    if (!device || boards_.size() >= MAX_BOARD) {
      ++index;
      continue;
    }
    if (!device->Init_Device()) {
      device->Free_Device();
      polling_log() << "HW index:" << *index << " open failed.  Trying again later." << '\n';
      ++index;
      continue;
    }
    state_log() << "HW index:" << *index << " opened on a later poll." << '\n';
    add_usb_entry(*index, *device);
    index = unopened_.erase(index);
    opened = true;
  }
  return opened;
}

// Creates and initializes the board object for an entry. Success sets state_connected; a failed
// init, a missing object or an exception destroys the object and sets state_failed. Without a USB
// object the entry stays as it was, so a later enumeration can try again.
void Board_Manager::connect(Board_Entry& entry) {
  state_log() << "Board connect. User handle:" << entry.user_handle << " HW index:" << entry.hw_index << '\n';
  if (!usb_) {
    state_log() << "Board connect. WinUSB not initialized" << '\n';
    return;
  }
  try {
    USB_Device* device = nullptr;
    if (entry.simulated) {
      Sim_Properties* sim = services_.sim_properties();
      for (auto [key, field] : {std::pair{"vid", &entry.vid}, {"pid", &entry.pid}, {"did", &entry.did}}) {
        // 0xFFFF marks an identifier that is not known. It is assigned again after a failed lookup
        // so that nothing the lookup may have left in value is used.
        std::int32_t value = 0xFFFF;
        if (!sim || !sim->get_property(key, value))
          value = 0xFFFF;
        *field = static_cast<KrWord>(value);
      }
      entry.board = std::make_unique<Board_Sim>(services_, entry.user_handle, entry.vid, entry.pid, entry.did);
    } else {
      device = usb_device(entry.hw_index);
      if (device) {
        entry.vid = device->VID;
        entry.pid = device->PID;
        entry.did = device->bcdDevice;
      } else {
        state_log() << "Board connected: USB Device not initialized" << '\n';
        entry.vid = entry.pid = entry.did = 0xFFFF;
      }
      if (usb_board_factory_)
        entry.board = usb_board_factory_(services_, entry.user_handle, entry.hw_index, device);
    }
    if (!entry.board)
      state_log() << "Could not allocate board" << '\n';
    else if (!entry.board->init("", entry.opened_did, entry.firmware_version, entry.power_state))
      state_log() << "Could not open board" << '\n';
    else {
      state_log() << "Opened: VID:" << std::hex << entry.vid << " PID:" << entry.pid << std::dec << '\n';
      entry.state = Board_Entry::state_connected;
      return;
    }
  } catch (const std::exception& error) {
    board_log(KR_DEBUG_MODULE_GEN) << "Exception caught: " << error.what() << '\n';
  }
  entry.board.reset();
  entry.state = Board_Entry::state_failed;
}

// The result of this first poll is dropped on purpose of its side effect: it fills in the DUT
// count and power state that enum_boards reads right after.
void Board_Manager::connect_and_poll(Board_Entry& entry) {
  connect(entry);
  poll_board(entry);
}

// A failing transfer counts as a change: a board that stops answering makes
// the next poll rebuild the map.
bool Board_Manager::poll_board(Board_Entry& entry) {
  if (!entry.board)
    return false;
  Board& board = *entry.board;
  const auto check = Board_Protocol::command(CMD_ID_CHECK_DUT);
  if (board.bulk_write(ep_command, check.length, check.data()) != 1) {
    polling_log() << "CMD_CHECK_DUT: User handle:" << entry.user_handle << " write failed" << '\n';
    return true;
  }
  std::uint8_t reply[2] = {};
  if (board.bulk_read(ep_reply, 2, reply) != 2) {
    polling_log() << "CMD_CHECK_DUT: User handle:" << entry.user_handle << " read failed" << '\n';
    return true;
  }
  // The second byte is the status and has to be checked before the first one, the DUT count, is
  // believed.
  if (reply[1] != RSP_SUCCESS) {
    polling_log() << "CMD_CHECK_DUT: User handle:" << entry.user_handle << " command failed" << '\n';
    return true;
  }
  // A new DUT count does not return at once, because the ping must still run: after
  // connect_and_poll, enum_boards relies on a fresh power_state to decide whether to go on.
  bool changed = false;
  if (reply[0] != entry.dut_count) {
    entry.dut_count = reply[0];
    state_log() << "Number of DUTs changed" << '\n';
    changed = true;
  }
  const auto ping = Board_Protocol::command(CMD_ID_PING);
  if (board.bulk_write(ep_command, ping.length, ping.data()) != 1) {
    polling_log() << "CMD_PING: User handle:" << entry.user_handle << " write failed" << '\n';
    return true;
  }
  std::uint8_t power = 0;
  if (board.bulk_read(ep_reply, 1, &power) != 1) {
    polling_log() << "CMD_PING: User handle:" << entry.user_handle << " read failed" << '\n';
    return true;
  }
  if (power == entry.power_state)
    return changed;
  entry.power_state = power;
  state_log() << "Power state changed" << '\n';
  return true;
}

void Board_Manager::poll() {
  const KrWord old_devices = device_count_;
  const KrWord old_sims = sim_count_;
  polling_log() << "Looking for removed hardware changes for currently connected boards" << '\n';
  if (usb_) {
    device_count_ = static_cast<KrWord>(usb_->Enumerate_Devices());
    if (device_count_ != old_devices)
      polling_log() << "Boards detected by WinUSB library: " << device_count_ << '\n';
  } else {
    device_count_ = 0;
    if (old_devices != 0)
      polling_log() << "No boards detected by WinUSB library" << '\n';
  }
  update_sim_count();
  bool changed = device_count_ != old_devices || sim_count_ != old_sims;
  // With a different count the map is rebuilt anyway, so the boards are not questioned. With equal
  // counts the first live board that reports a change ends the loop, and the reset waits until
  // after it because it empties the map being iterated.
  if (changed) {
    polling_log() << "Change in device count" << '\n';
  } else {
    for (auto& [handle, entry] : boards_) {
      const bool live = entry->state == Board_Entry::state_connected || entry->state == Board_Entry::state_opened;
      if (live && poll_board(*entry)) {
        changed = true;
        break;
      }
    }
  }
  if (changed) {
    reset_board_state();
    update_map();
    // A host that has not enumerated yet knows no boards, so there is nothing to report to it.
    if (enumerated_) {
      Kr_Dll_Event_Param event{};
      event.id = KR_DLL_EVENT_HW_CHANGE;
      event.param.hw_change.id = KR_HW_CHANGE_BOARD_DISCONNECT;
      events_.push_back(event);
    }
  } else if (retry_unopened() && enumerated_) {
    // The boards already open stay as they are; the host enumerates again
    // to find the new one.
    Kr_Dll_Event_Param event{};
    event.id = KR_DLL_EVENT_HW_CHANGE;
    event.param.hw_change.id = KR_HW_CHANGE_BOARD_CONNECT;
    events_.push_back(event);
  }
  // Callbacks come last, when the map is complete again, so a host that enumerates from inside its
  // callback sees the new boards.
  deliver_events();
}

void Board_Manager::deliver_events() {
  if (events_.empty())
    return;
  state_log() << "EXECUTE callbacks" << '\n';
  // A callback may poll again; it works on its own list.
  std::vector<Kr_Dll_Event_Param> pending;
  pending.swap(events_);
  for (Kr_Dll_Event_Param& event : pending) {
    KrWord reply = 0;
    services_.invoke_event_callback(&event, &reply);
  }
  state_log() << "Callbacks done" << '\n';
}

// Hooks run only for boards the host has opened and whose last known power state is on or unknown.
bool Board_Manager::run_poll_hooks() {
  for (auto& [handle, entry] : boards_) {
    const bool powered = entry->power_state == RSP_POWER_STATE_ON || entry->power_state == RSP_POWER_STATE_UNKNOWN;
    if (entry->board && enumerated_ && entry->state == Board_Entry::state_opened && powered)
      entry->board->poll_hook();
  }
  return true;
}

void Board_Manager::release_capture_buffers() {
  for (auto& [handle, entry] : boards_)
    if (entry->board)
      entry->board->release_capture_buffers();
}

// Results 0 and 2 of dut_enum both count as success. The stored count is what poll_board later
// compares with the board's reply, so a count that differs from it would trigger a rebuild at the
// next poll.
bool Board_Manager::enum_duts(Board_Entry& entry) {
  KrWord count = 0;
  char** names = nullptr;
  const int result = entry.board->dut_enum(entry.dut_count, count, names);
  if (result != 0 && result != 2)
    return false;
  // The entry has one name slot.
  entry.dut_count = count;
  for (KrWord i = 0; i < count && i < MAX_DUT; ++i)
    std::snprintf(entry.dut_name, sizeof entry.dut_name, "%s", names && names[i] ? names[i] : "");
  entry.duts_enumerated = true;
  return true;
}

// A name slot belongs to the entry at that position of the map; the slots of
// entries left out (and of earlier, larger maps) hold an empty text, never a
// pointer into an entry that a rebuild has freed.
bool Board_Manager::enum_boards(KrWord* count_out, char*** names) {
  static char no_name[] = "";
  for (char*& slot : board_names_)
    slot = no_name;
  enumerated_ = true;
  KrWord count = 0;
  *count_out = 0;
  bool result = true;
  try {
    std::size_t position = 0;
    for (auto& [handle, entry_pointer] : boards_) {
      Board_Entry& entry = *entry_pointer;
      // The position advances for skipped entries too. With two entries and the first one powered
      // off, the count is 1, slot 0 is empty and the name stands in slot 1.
      const std::size_t i = position++;
      if (!entry.board) {
        // A board closed and opened again by the host is brought up again
        // like a closed one; only a board whose bring-up failed is skipped.
        if (entry.state == Board_Entry::state_failed) {
          state_log() << "Skipping error board" << '\n';
          continue;
        }
        connect_and_poll(entry);
        if (!entry.board)
          continue;
      }
      if (entry.power_state == RSP_POWER_STATE_OFF) {
        state_log() << "Board power is off.  Not enumerating." << '\n';
        continue;
      }
      // Set before the DUTs are enumerated, so a board whose DUT enumeration fails is still
      // polled. That failure makes the overall result false, but the remaining boards are handled
      // as usual.
      entry.state = Board_Entry::state_opened;
      if (!enum_duts(entry)) {
        state_log() << "DUTs could not be enumerated." << '\n';
        result = false;
        continue;
      }
      // The slot points into the entry rather than to a copy, so the name is gone once a rebuild
      // frees the entry.
      board_names_[i] = entry.friendly_name;
      entry.board->friendly_name(entry.friendly_name, entry.dut_name);
      state_log() << "Board friendly name:" << entry.friendly_name << '\n';
      ++count;
    }
  } catch (const std::exception&) {
    state_log() << "Internal error.  user handle not found" << '\n';
    return false;
  }
  *count_out = count;
  *names = board_names_;
  state_log() << "Board count:" << count << '\n';
  return result;
}

// Does not touch the hardware: connect has already brought the board up, and this hands out the
// release and version stored then. Returns 0 on success, 1 for an unknown handle and 2 for a CPU
// image from the caller; status and version are written only on success.
int Board_Manager::open_board(KrHandle handle, const std::string& cpu_image, std::int32_t* status,
                              KrVersionNumber* version) {
  try {
    Board_Entry& found = entry(handle);
    if (!cpu_image.empty()) {
      state_log() << "User-provided CPU images not supported." << '\n';
      if (found.board)
        found.board->set_error("User-provided CPU images not supported.");
      return 2;
    }
    *status = found.opened_did;
    *version = found.firmware_version;
    found.state = Board_Entry::state_opened;
    return 0;
  } catch (const std::out_of_range&) {
    state_log() << "Internal error.  user handle not valid" << '\n';
    return 1;
  }
}

// Closes the board object but keeps the entry, so the handle stays known and enum_boards can bring
// the board up again. This also holds for a failed entry: closing it moves it to state_closed, and
// the next enumeration no longer skips it.
bool Board_Manager::board_close(KrHandle handle) {
  state_log() << "board_close():" << handle << '\n';
  const auto found = boards_.find(handle);
  if (found == boards_.end()) {
    state_log() << "Internal error.  user handle not valid" << '\n';
    return false;
  }
  Board_Entry& closing = *found->second;
  if (closing.state == Board_Entry::state_new) {
    state_log() << "User was never told board was connected." << '\n';
    state_log() << "Board will not be forced to closed state." << '\n';
    return true;
  }
  if (closing.board) {
    closing.board->close();
    closing.board.reset();
  } else {
    state_log() << "Board was not allocated" << '\n';
  }
  closing.state = Board_Entry::state_closed;
  return true;
}

// Closes the boards, then empties the map and the counts. board_close does not erase entries,
// which is what allows calling it while iterating. poll follows this with update_map, which
// enumerates afresh.
void Board_Manager::reset_board_state() {
  state_log() << "reset_board_state()" << '\n';
  for (auto& [handle, entry] : boards_)
    board_close(handle);
  boards_.clear();
  unopened_.clear();
  device_count_ = 0;
  sim_count_ = 0;
  sim_settled_ = false;
}

bool Board_Manager::dut_list(KrHandle handle, KrWord* count, char*** names) {
  Board_Entry& found = entry(handle);
  *count = found.dut_count;
  *names = found.dut_names;
  return true;
}

bool Board_Manager::set_allow_unnamed_duts(bool allow) {
  allow_unnamed_duts_ = allow;
  return true;
}

// Static so that init can register it as a plain callback; it finds the manager through
// instance().
Interface_Ret Board_Manager::board_request_handler(Request_Handler_Data, Request_Message* message,
                                                   Request_Response* response) {
  return instance().handle_request(message, response);
}

// Carries out one script request on the board named in it. A null message, an unknown id, a bulk
// transfer shorter than asked for and a handle without a board all come back as
// INTERFACE_RET_ERROR.
Interface_Ret Board_Manager::handle_request(Request_Message* message, Request_Response* response) {
  if (!message)
    return INTERFACE_RET_ERROR;
  try {
    const Request_Payload& data = message->data;
    bool ok = false;
    switch (message->id) {
    case REQUEST_EXEC_CMD_SEQ: {
      const auto& p = data.exec_cmd_seq;
      ok = board(p.handle_board).execute_cmd_seq(p.handle_dut, p.tx_len, p.tx_data, p.rx_len, p.rx_data);
      break;
    }
    case REQUEST_BULK_USB_TX: {
      const auto& p = data.bulk_usb_tx;
      const int length = static_cast<int>(p.tx_len);
      ok = board(p.handle_board).bulk_write(static_cast<int>(p.endpoint), length, p.tx_data) == length;
      break;
    }
    case REQUEST_BULK_USB_RX: {
      const auto& p = data.bulk_usb_rx;
      const int length = static_cast<int>(p.rx_len);
      ok = board(p.handle_board).bulk_read(static_cast<int>(p.endpoint), length, p.rx_data) == length;
      break;
    }
    case REQUEST_GET_CLOCK_COUNTS: {
      // Starts at zero so that the response gets a defined value even when the board call fails.
      KrDouble counts = 0;
      ok = board(data.get_clock_counts.handle_board).get_fpga_clock_counts(&counts);
      if (response)
        response->fpga_clock_counts = counts;
      break;
    }
    case REQUEST_RESET:
      ok = board(data.reset.handle_board).reset_fpga();
      break;
    case REQUEST_PROPAGATE_EVENT: {
      // The callback gets a copy, zeroed if no event was passed, so what it writes to the
      // structure does not reach the sender. The return value tells whether the call worked; the
      // callback's reply travels separately in the response.
      Kr_Dll_Event_Param event = data.propagate_event.param ? *data.propagate_event.param : Kr_Dll_Event_Param{};
      KrWord reply = 0;
      ok = services_.invoke_event_callback(&event, &reply);
      if (response)
        response->response = reply != 0;
      break;
    }
    case REQUEST_PROPAGATE_GUI_CHANGED: {
      const auto& p = data.propagate_gui_changed;
      KrControlDefinition definition = p.control_def ? *p.control_def : KrControlDefinition{};
      ok = services_.gui_change_callback()(p.handle_board, p.handle_dut, p.tab_index, p.control_index, &definition);
      break;
    }
    case REQUEST_READ_I2C:
    case REQUEST_WRITE_I2C: {
      // The parameters travel as four words: device address, address width,
      // data address, byte count.
      const auto& p = data.exec_cmd_seq;
      if (!p.tx_data || p.tx_len < 4 * sizeof(KrWord))
        return INTERFACE_RET_ERROR;
      // Copied out because tx_data is a byte pointer with no promise of word alignment.
      KrWord words[4];
      std::memcpy(words, p.tx_data, sizeof words);
      Board& target = board(p.handle_board);
      const int length = static_cast<int>(p.rx_len);
      // The length comes from rx_len, and rx_data serves both directions: a read fills it, a write
      // takes its data from it. The address width is passed on only for a write.
      ok = message->id == REQUEST_READ_I2C
               ? target.i2c_device_read(static_cast<int>(words[0]), p.rx_data, length, static_cast<int>(words[2]))
               : target.i2c_device_write(static_cast<int>(words[0]), p.rx_data, length, static_cast<int>(words[1]),
                                         static_cast<int>(words[2]));
      break;
    }
    default:
      return INTERFACE_RET_ERROR;
    }
    return ok ? INTERFACE_RET_OK : INTERFACE_RET_ERROR;
  } catch (const std::out_of_range&) {
    state_log() << "Internal error.  user handle not valid" << '\n';
    return INTERFACE_RET_ERROR;
  }
}
