#pragma once

#include "krdll/description/tree/Root.h"
#include "krdll/api/krdll_defs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace kr::test {

using Bytes = std::vector<std::uint8_t>;

// The board and the host behind a description root's callbacks, recorded:
// the board's sequence and fast-SPI packets (answered from a queue of
// replies; a sequence reply ends with the status byte, 2 for success), the
// host's GUI reports, and the triggered-capture, FPGA reset and
// clock-measurement calls. With no reply queued a read gets zeros (a
// sequence: zeros ending in the success byte), or fails when the test asks
// for a board that must be told every answer. The newest host answers every
// root's callbacks until it goes. Link kr_krdll_description.
class RecordingHost {
public:
  enum Replies { ZerosWhenNoneQueued, FailWhenNoneQueued };
  struct Report {
    KrWord tab;
    KrWord control;
    KrControlDefinition definition;
  };

  explicit RecordingHost(Root& root, Replies unqueued = ZerosWhenNoneQueued)
      : unqueued_(unqueued), previous_(current()) {
    current() = this;
    root.set_callbacks(execute_cmd_seq, bulk_tx, bulk_rx, gui_cb, nullptr, clock_counts, reset_fpga, triggered_capture);
  }
  ~RecordingHost() { current() = previous_; }
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  std::vector<Bytes> sent;
  std::deque<Bytes> replies;
  std::vector<unsigned> replyLengths; // the length of every read, in order
  bool bulkWriteFails = false;
  std::vector<Report> reports;
  // The GUI callback fails for the report of this number (1 = first).
  std::size_t failingReport = 0;
  std::vector<KrWord> triggeredCaptureValues;
  int fpgaResets = 0;
  double measuredClock = 0;

private:
  static RecordingHost*& current() {
    static RecordingHost* host = nullptr;
    return host;
  }

  // Fills the buffer with the next reply (zeros beyond it); false when none
  // is queued and the host wants every answer told.
  static bool answer(KrWord length, KrByte* buffer, bool sequence) {
    RecordingHost& host = *current();
    host.replyLengths.push_back(length);
    Bytes reply(length, 0);
    if (sequence && length > 0)
      reply.back() = 2;
    if (!host.replies.empty()) {
      reply = host.replies.front();
      host.replies.pop_front();
    } else if (host.unqueued_ == FailWhenNoneQueued) {
      return false;
    }
    std::fill_n(buffer, length, 0);
    std::copy_n(reply.begin(), std::min<std::size_t>(reply.size(), length), buffer);
    return true;
  }

  static bool execute_cmd_seq(KrWord, KrWord, KrWord tx_length, KrByte* tx, KrWord rx_length, KrByte* rx) {
    current()->sent.emplace_back(tx, tx + tx_length);
    return answer(rx_length, rx, true) && rx_length > 0 && rx[rx_length - 1] == 2;
  }

  // Fast-SPI blocks: the packet is recorded like a sequence's, and the reply
  // is read back.
  static bool bulk_tx(KrWord, KrWord, KrWord length, KrByte* bytes) {
    current()->sent.emplace_back(bytes, bytes + length);
    return !current()->bulkWriteFails;
  }

  static bool bulk_rx(KrWord, KrWord, KrWord length, KrByte* buffer) { return answer(length, buffer, false); }

  static bool gui_cb(KrWord, KrWord, KrWord tab, KrWord control, KrControlDefinition* definition) {
    RecordingHost& host = *current();
    host.reports.push_back({tab, control, *definition});
    return host.reports.size() != host.failingReport;
  }

  static bool clock_counts(KrWord, KrDouble* frequency) {
    *frequency = current()->measuredClock;
    return true;
  }

  static bool reset_fpga(KrWord) {
    ++current()->fpgaResets;
    return true;
  }

  static bool triggered_capture(KrWord, KrWord, KrWord value) {
    current()->triggeredCaptureValues.push_back(value);
    return true;
  }

  Replies unqueued_;
  RecordingHost* previous_;
};

} // namespace kr::test
