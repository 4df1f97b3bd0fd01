#pragma once

#include "boardlib/description/Root.h"
#include "boardlib/include/krdll_defs.h"
#include "tests/boardlib/description/Description_Test_Support.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kr::test {

using Bytes = std::vector<std::uint8_t>;

// A board behind a description root's callbacks: it records every packet the
// model sends and answers reads from a queue of replies. Sequence replies
// end with the status byte the board would send.
class Fake_Board {
public:
  explicit Fake_Board(Root& root) {
    current() = this;
    root.set_callbacks(execute_cmd_seq, bulk_tx, bulk_rx, gui_cb, nullptr, nullptr, nullptr, nullptr);
  }
  ~Fake_Board() { current() = nullptr; }
  Fake_Board(const Fake_Board&) = delete;
  Fake_Board& operator=(const Fake_Board&) = delete;

  std::vector<Bytes> sent;
  std::vector<unsigned> reply_lengths;
  std::deque<Bytes> replies;
  bool bulk_write_fails = false;

private:
  static Fake_Board*& current() {
    static Fake_Board* board = nullptr;
    return board;
  }

  // Copies the next reply into the buffer; false when none is queued.
  static bool answer(KrWord length, KrByte* buffer) {
    Fake_Board& board = *current();
    board.reply_lengths.push_back(length);
    if (board.replies.empty())
      return false;
    const Bytes reply = board.replies.front();
    board.replies.pop_front();
    std::copy_n(reply.begin(), std::min<std::size_t>(reply.size(), length), buffer);
    return true;
  }

  static bool execute_cmd_seq(KrWord, KrWord, KrWord tx_length, KrByte* tx, KrWord rx_length, KrByte* rx) {
    current()->sent.emplace_back(tx, tx + tx_length);
    return answer(rx_length, rx) && rx_length > 0 && rx[rx_length - 1] == 2;
  }

  static bool bulk_tx(KrWord, KrWord, KrWord length, KrByte* bytes) {
    current()->sent.emplace_back(bytes, bytes + length);
    return !current()->bulk_write_fails;
  }

  static bool bulk_rx(KrWord, KrWord, KrWord length, KrByte* buffer) { return answer(length, buffer); }

  // A board always has a host behind it, so a DUT description with a
  // register panel loads; the host takes every control report.
  static bool gui_cb(KrWord, KrWord, KrWord, KrWord, KrControlDefinition*) { return true; }
};

} // namespace kr::test
