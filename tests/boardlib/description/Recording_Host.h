#pragma once

#include "boardlib/description/Root.h"
#include "boardlib/include/krdll_defs.h"
#include "tests/boardlib/description/Description_Test_Support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kr::test {

// Everything a description root reaches through its callbacks, recorded:
// the board's sequence and fast-SPI packets (answered from a queue of
// replies; a sequence reply ends with the status byte, 2 for success), the
// host's GUI reports, and the triggered-capture, FPGA reset and
// clock-measurement calls.
class Recording_Host {
public:
  struct Report {
    KrWord tab;
    KrWord control;
    KrControlDefinition definition;
  };

  // The newest host answers every root's callbacks until it goes.
  explicit Recording_Host(Root& root) : previous_(current()) {
    current() = this;
    root.set_callbacks(execute_cmd_seq, bulk_tx, bulk_rx, gui_cb, nullptr, clock_counts, reset_fpga, triggered_capture);
  }
  ~Recording_Host() { current() = previous_; }
  Recording_Host(const Recording_Host&) = delete;
  Recording_Host& operator=(const Recording_Host&) = delete;

  std::vector<std::vector<std::uint8_t>> sent;
  std::deque<std::vector<std::uint8_t>> replies;
  std::vector<Report> reports;
  // The GUI callback fails for the report of this number (1 = first).
  std::size_t failing_report = 0;
  std::vector<KrWord> triggered_capture_values;
  int fpga_resets = 0;
  double measured_clock = 0;

private:
  Recording_Host* previous_;

  static Recording_Host*& current() {
    static Recording_Host* host = nullptr;
    return host;
  }

  static bool execute_cmd_seq(KrWord, KrWord, KrWord tx_length, KrByte* tx, KrWord rx_length, KrByte* rx) {
    Recording_Host& host = *current();
    host.sent.emplace_back(tx, tx + tx_length);
    std::vector<std::uint8_t> reply(rx_length, 0);
    if (rx_length > 0)
      reply.back() = 2;
    if (!host.replies.empty()) {
      reply = host.replies.front();
      host.replies.pop_front();
    }
    std::copy_n(reply.begin(), std::min<std::size_t>(reply.size(), rx_length), rx);
    return rx_length > 0 && rx[rx_length - 1] == 2;
  }

  // Fast-SPI blocks: the packet is recorded like a sequence's, and the
  // reply (zeros unless one is queued) is read back.
  static bool bulk_tx(KrWord, KrWord, KrWord length, KrByte* bytes) {
    current()->sent.emplace_back(bytes, bytes + length);
    return true;
  }

  static bool bulk_rx(KrWord, KrWord, KrWord length, KrByte* buffer) {
    Recording_Host& host = *current();
    std::vector<std::uint8_t> reply(length, 0);
    if (!host.replies.empty()) {
      reply = host.replies.front();
      host.replies.pop_front();
    }
    std::fill_n(buffer, length, 0);
    std::copy_n(reply.begin(), std::min<std::size_t>(reply.size(), length), buffer);
    return true;
  }

  static bool gui_cb(KrWord, KrWord, KrWord tab, KrWord control, KrControlDefinition* definition) {
    Recording_Host& host = *current();
    host.reports.push_back({tab, control, *definition});
    return host.reports.size() != host.failing_report;
  }

  static bool clock_counts(KrWord, KrDouble* frequency) {
    *frequency = current()->measured_clock;
    return true;
  }

  static bool reset_fpga(KrWord) {
    ++current()->fpga_resets;
    return true;
  }

  static bool triggered_capture(KrWord, KrWord, KrWord value) {
    current()->triggered_capture_values.push_back(value);
    return true;
  }
};

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace kr::test
