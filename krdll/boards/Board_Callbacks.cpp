/*
 * Each function looks up its board afresh by user handle and keeps neither the board nor any state
 * between calls, so the handle has to name a connected board at the moment of the call.
 */
#include "krdll/boards/Board_Callbacks.h"

#include "krdll/boards/Board.h"
#include "krdll/boards/Board_Manager.h"

namespace {
constexpr int ep_command = 1;
constexpr int ep_reply = 0;
} // namespace

bool execute_cmd_seq_helper(KrWord user, KrWord dut, KrWord tx_length, KrByte* tx, KrWord rx_length, KrByte* rx) {
  return Board_Manager::instance().board(user).execute_cmd_seq(dut, tx_length, tx, rx_length, rx);
}

// The DUT argument is ignored, as commands for all DUTs share one endpoint.
bool bulk_usb_tx_helper(KrWord user, KrWord, KrWord length, KrByte* bytes) {
  const int count = static_cast<int>(length);
  // A failure (-1) and a short transfer both compare unequal: 6 bytes moved of 8 asked gives
  // false.
  return Board_Manager::instance().board(user).bulk_write(ep_command, count, bytes) == count;
}

bool bulk_usb_rx_helper(KrWord user, KrWord, KrWord length, KrByte* buffer) {
  const int count = static_cast<int>(length);
  return Board_Manager::instance().board(user).bulk_read(ep_reply, count, buffer) == count;
}

bool reset_fpga_helper(KrWord user) { return Board_Manager::instance().board(user).reset_fpga(); }

bool get_fpga_clock_counts_helper(KrWord user, KrDouble* counts) {
  return Board_Manager::instance().board(user).get_fpga_clock_counts(counts);
}

bool execute_enable_triggered_capture_helper(KrWord user, KrWord dut, KrWord value) {
  return Board_Manager::instance().board(user).enable_triggered_capture(dut, value);
}
