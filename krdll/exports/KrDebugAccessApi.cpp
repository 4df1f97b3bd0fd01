// Exports of register access (debug access). The older exports fill in the
// bus, device and widths that the newer ones take as arguments. After each
// access the description's register mirror follows the hardware and the
// host's register panel is told what changed.
#include "krdll/api/krdll_api.h"
#include "krdll/boards/Board.h"
#include "krdll/boards/Board_Command.h"
#include "krdll/description/gui/Gui.h"
#include "krdll/description/gui/Tabs.h"
#include "krdll/description/registers/Register.h"
#include "krdll/description/registers/Registers.h"
#include "krdll/description/tree/Root.h"
#include "krdll/log/Debug_Log.h"
#include "krdll/log/Raw_Enum.h"

namespace {

// Reads or writes one register of a DUT and then brings the register mirror and the panel into
// line with it. All exports funnel into Dll_Debug_Access_Read or Dll_Debug_Access_Write through an
// Access structure, and differ only in how many of its fields the host supplies. The commands
// check the arguments, let the board do the access and call refresh_debug_register only if that
// worked. The host therefore gets true only when both the access and the refresh succeeded.
constexpr KrWord default_width = 16;

Debug_Log_Line log(int module) { return Debug_Log::instance().stream(module); }

// False, with the board's last error set, when the host's method is none of
// the enumeration's; the method otherwise.
bool check_method(Board& board, std::int32_t raw, Kr_Debug_Access_Method& method) {
  // Tested on the plain integer, before the cast, so a number outside the enumeration never
  // becomes a Kr_Debug_Access_Method.
  if (!in_enum_range(raw, KR_DEBUG_ACCESS_MEMORY_MAPPED, KR_DEBUG_ACCESS_MAX))
    return board.set_error("Unknown access method:%d\n", raw);
  method = static_cast<Kr_Debug_Access_Method>(raw);
  return true;
}

// Carries a value that was just read or written into the mirror. It answers true when there is
// nothing to mirror: no root, no register at the address, or a register that belongs to another
// access method. It answers false only when the global refresh or the panel update fails, and by
// then the hardware access has already happened.
bool refresh_debug_register(Root* root, Kr_Debug_Access_Method method, KrWord address, KrWord value) {
  if (!root)
    return true; // a board described by scripts keeps no register mirror
  Register* reg = root->registers()->find_register_by_address(address);
  // The address alone does not identify the register, as the same number can be used with
  // different access methods. If the mirror's register at 0x10 has another method than this
  // access, it keeps its value and the access still counts as a success.
  if (!reg || reg->access_method() != method)
    return true;
  // The order is value, globals, panel, so the panel is told last, when the mirror is up to date.
  // If the global refresh fails, the new value stays in the mirror but the panel is not told.
  reg->set_value(value);
  if (!root->refresh_globals()) {
    log(KR_DEBUG_MODULE_INTERNAL) << "Global refresh failed" << '\n';
    return false;
  }
  if (!root->gui()->tabs()->send_gui_changes()) {
    log(KR_DEBUG_MODULE_INTERNAL) << "GUI callbacks failed" << '\n';
    return false;
  }
  return true;
}

// Filled by position from braced lists, so the order of the fields matters to every export below.
// Five of the seven are KrWord, and swapping two of those still compiles.
struct Access {
  KrHandle dut;
  // As the host passed it; a method only once checked.
  std::int32_t raw_method;
  KrWord bus_index;
  KrWord device_address;
  KrWord address_width;
  KrWord address;
  KrWord data_width;
};

// Unlike the write command, this one logs no line of its own when it runs.
class Dll_Debug_Access_Read : public Board_Command {
public:
  Dll_Debug_Access_Read(KrHandle board, const Access& access, KrWord* value)
      : Board_Command(board), access_(access), value_(value) {}
  void execute() override {
    Board& board = this->board();
    // Only a placeholder until check_method has returned true and filled it in.
    Kr_Debug_Access_Method method{};
    if (!check_dut(board, access_.dut) || !check_pointer(board, value_, "value"))
      return;
    // check_method records the error on the board but does not touch the command's result, so
    // false is set explicitly here.
    if (!check_method(board, access_.raw_method, method))
      return set_result(false);
    const bool ok = board.debug_read(access_.dut, method, access_.bus_index, access_.device_address,
                                     access_.address_width, access_.address, access_.data_width, value_);
    // *value_ is read only after debug_read has succeeded, thanks to the &&; a host variable left
    // unfilled by a failed read never reaches the mirror.
    set_result(ok && refresh_debug_register(board.root(), method, access_.address, *value_));
  }

private:
  // A copy, so the command does not depend on how long the caller's braced temporary lives.
  const Access access_;
  KrWord* const value_;
};

class Dll_Debug_Access_Write : public Board_Command {
public:
  Dll_Debug_Access_Write(KrHandle board, const Access& access, KrWord value)
      : Board_Command(board), access_(access), value_(value) {}
  void execute() override {
    log(KR_DEBUG_MODULE_CMD) << "Dll_Debug_Access_Write." << '\n';
    Board& board = this->board();
    Kr_Debug_Access_Method method{};
    if (!check_dut(board, access_.dut))
      return;
    if (!check_method(board, access_.raw_method, method))
      return set_result(false);
    const bool ok = board.debug_write(access_.dut, method, access_.bus_index, access_.device_address,
                                      access_.address_width, access_.address, access_.data_width, value_);
    // The mirror takes the value that was sent; nothing is read back. After writing 0x00FF it
    // holds 0x00FF, even if the hardware kept only some of the bits.
    set_result(ok && refresh_debug_register(board.root(), method, access_.address, value_));
  }

private:
  const Access access_;
  const KrWord value_;
};

// The oldest exports: bus 0, device 0, 16-bit address and data.
KrBool short_read(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord address, KrWord* value) {
  // For address 0x20 the list reads bus 0, device 0, address width 16, address 0x20, data width
  // 16. raw_enum gives the method as an integer, so that check_method can judge it before it is
  // used as an enumeration value.
  return Dll_Debug_Access_Read(board, {dut, raw_enum(method), 0, 0, default_width, address, default_width}, value)
      .run();
}

KrBool short_write(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord address, KrWord value) {
  return Dll_Debug_Access_Write(board, {dut, raw_enum(method), 0, 0, default_width, address, default_width}, value)
      .run();
}

} // namespace

KrBool KrHardwareRead(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord address, KrWord* value) {
  return short_read(board, dut, method, address, value);
}

// Takes the same path as KrHardwareRead, so a change in short_read affects both exports.
KrBool KrDebugAccessRead(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord address, KrWord* value) {
  return short_read(board, dut, method, address, value);
}

KrBool KrHardwareWrite(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord address, KrWord value) {
  return short_write(board, dut, method, address, value);
}

KrBool KrDebugAccessWrite(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord address, KrWord value) {
  return short_write(board, dut, method, address, value);
}

KrBool KrNewHardwareRead(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord deviceAddress,
                         KrWord addressWidth, KrWord address, KrWord dataWidth, KrWord* value) {
  // Only the bus is fixed, at 0. The device address and both widths come from the host and go to
  // the board without a check here.
  return Dll_Debug_Access_Read(board, {dut, raw_enum(method), 0, deviceAddress, addressWidth, address, dataWidth},
                               value)
      .run();
}

KrBool KrNewHardwareWrite(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord deviceAddress,
                          KrWord addressWidth, KrWord address, KrWord dataWidth, KrWord value) {
  return Dll_Debug_Access_Write(board, {dut, raw_enum(method), 0, deviceAddress, addressWidth, address, dataWidth},
                                value)
      .run();
}

KrBool KrNewestHardwareRead(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord busIndex,
                            KrWord deviceAddress, KrWord addressWidth, KrWord address, KrWord dataWidth,
                            KrWord* value) {
  // Nothing is filled in: every field of Access comes from the host.
  return Dll_Debug_Access_Read(
             board, {dut, raw_enum(method), busIndex, deviceAddress, addressWidth, address, dataWidth}, value)
      .run();
}

KrBool KrNewestHardwareWrite(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord busIndex,
                             KrWord deviceAddress, KrWord addressWidth, KrWord address, KrWord dataWidth,
                             KrWord value) {
  return Dll_Debug_Access_Write(
             board, {dut, raw_enum(method), busIndex, deviceAddress, addressWidth, address, dataWidth}, value)
      .run();
}
