#pragma once

#include "krdll/api/krdll_defs.h"

// The board operations the description model reaches through its root. Each
// finds the board by its user handle in the board manager (an unknown handle
// throws) and runs one operation.
bool execute_cmd_seq_helper(KrWord user, KrWord dut, KrWord tx_length, KrByte* tx, KrWord rx_length, KrByte* rx);
// The commands endpoint; true when every byte went.
bool bulk_usb_tx_helper(KrWord user, KrWord dut, KrWord length, KrByte* bytes);
// The replies endpoint; true when every byte came.
bool bulk_usb_rx_helper(KrWord user, KrWord dut, KrWord length, KrByte* buffer);
bool get_fpga_clock_counts_helper(KrWord user, KrDouble* counts);
bool reset_fpga_helper(KrWord user);
bool execute_enable_triggered_capture_helper(KrWord user, KrWord dut, KrWord value);
