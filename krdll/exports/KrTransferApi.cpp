// Exports of raw transfers: bulk reads and writes, command sequences and
// DAC commands.
#include "krdll/api/krdll_api.h"
#include "krdll/boards/Board.h"
#include "krdll/boards/Board_Command.h"
#include "krdll/log/Debug_Log.h"
#include "krdll/log/Debug_Log_Names.h"
#include "krdll/log/Raw_Enum.h"

#include <string>

namespace {

// Passes raw bytes and DAC commands from the host to the board without looking into their content.
// The bulk commands get a byte count back and turn it into success or failure with moved_all,
// while command sequences and DAC commands report the board's own result. A buffer may be null
// when its length is 0. The DAC command has one more step, as its command number must prove to be
// a known one before the DUT and the data are looked at.
Debug_Log_Line cmd_log() { return Debug_Log::instance().stream(KR_DEBUG_MODULE_CMD); }

// A transfer succeeds only when it moved exactly the requested length.
bool moved_all(int count, KrWord length) { return count >= 0 && static_cast<KrWord>(count) == length; }

class Dll_Bulk_Read : public Board_Command {
public:
  Dll_Bulk_Read(KrHandle board, KrWord endpoint, KrByte* buffer, KrWord length)
      : Board_Command(board), endpoint_(endpoint), buffer_(buffer), length_(length) {}
  void execute() override {
    cmd_log() << "Dll_Bulk_Read." << '\n';
    Board& board = this->board();
    // Length 0 needs no buffer and succeeds if the board reports 0 bytes. For length 64 a count of
    // 64 gives true, 63 gives false, and so does -1: moved_all tests the sign before the cast,
    // which would turn a negative count into a huge number.
    if (length_ == 0 || check_pointer(board, buffer_, "byte buffer"))
      set_result(moved_all(board.bulk_read(endpoint_, length_, buffer_), length_));
  }

private:
  const KrWord endpoint_;
  KrByte* const buffer_;
  const KrWord length_;
};

// A short write counts as a failure although some bytes may already have gone out, and the host is
// not told how many.
class Dll_Bulk_Write : public Board_Command {
public:
  Dll_Bulk_Write(KrHandle board, KrWord endpoint, KrByte* buffer, KrWord length)
      : Board_Command(board), endpoint_(endpoint), buffer_(buffer), length_(length) {}
  void execute() override {
    cmd_log() << "Dll_Bulk_Write." << '\n';
    Board& board = this->board();
    if (length_ == 0 || check_pointer(board, buffer_, "byte buffer"))
      set_result(moved_all(board.bulk_write(endpoint_, length_, buffer_), length_));
  }

private:
  const KrWord endpoint_;
  KrByte* const buffer_;
  const KrWord length_;
};

class Dll_Execute_Command_Sequence : public Board_Command {
public:
  Dll_Execute_Command_Sequence(KrHandle board, KrHandle dut, KrByte* tx, KrWord tx_length, KrByte* rx, KrWord rx_length)
      : Board_Command(board), dut_(dut), tx_(tx), tx_length_(tx_length), rx_(rx), rx_length_(rx_length) {}
  void execute() override {
    cmd_log() << "DLL_Execute_Command_Sequence" << '\n';
    Board& board = this->board();
    // Each direction is optional by itself. Sending 3 bytes with a receive length of 0 needs no
    // receive buffer, and a pure read needs no transmit bytes.
    if (!check_dut(board, dut_) || (tx_length_ > 0 && !check_pointer(board, tx_, "transmit bytes")) ||
        (rx_length_ > 0 && !check_pointer(board, rx_, "receive buffer")))
      return;
    // The board takes each length before its pointer, the reverse of the constructor and the
    // export.
    set_result(board.execute_cmd_seq(dut_, tx_length_, tx_, rx_length_, rx_));
  }

private:
  const KrHandle dut_;
  KrByte* const tx_;
  const KrWord tx_length_;
  KrByte* const rx_;
  const KrWord rx_length_;
};

class Dll_Dac_Cmd : public Board_Command {
public:
  Dll_Dac_Cmd(KrHandle board, KrHandle dut, std::int32_t raw_command, Kr_Dac_Cmd_Data* data)
      : Board_Command(board), dut_(dut), raw_command_(raw_command), data_(data) {}
  void execute() override {
    // Decided once and used twice, first to choose how the command is logged and then to refuse
    // it.
    const bool known = in_enum_range(raw_command_, KR_DAC_CMD_DOWNLOAD_DATA, KR_DAC_CMD_STOP_SOURCING);
    // A known command is streamed as an enumeration value, an unknown one as its bare number, so
    // no cast is made from a number outside the range.
    if (known)
      cmd_log() << "Dll_Dac_Cmd:" << static_cast<Kr_Dac_Cmd>(raw_command_) << '\n';
    else
      cmd_log() << "Dll_Dac_Cmd:" << raw_command_ << '\n';
    Board& board = this->board();
    // The refusal comes after the log line, so a rejected number still shows up in the log. It is
    // given the board, unlike the setup commands, which have none to name.
    if (!known)
      return refuse(&board, ("Unknown DAC command:" + std::to_string(raw_command_)).c_str());
    // Reached only with a known command, so the cast to Kr_Dac_Cmd below gives a member of the
    // expected range.
    if (check_dut(board, dut_) && check_pointer(board, data_, "DAC command data"))
      set_result(board.dac_command(dut_, static_cast<Kr_Dac_Cmd>(raw_command_), data_));
  }

private:
  const KrHandle dut_;
  // As the host passed it; a command only once checked.
  const std::int32_t raw_command_;
  // Not const, so the board can also hand data back through the host's structure.
  Kr_Dac_Cmd_Data* const data_;
};

} // namespace

KrBool KrBoardBulkRead(KrHandle board, KrWord endpointIndex, KrByte* buffer, KrWord length) {
  return Dll_Bulk_Read(board, endpointIndex, buffer, length).run();
}

KrBool KrBoardBulkWrite(KrHandle board, KrWord endpointIndex, KrByte* buffer, KrWord length) {
  return Dll_Bulk_Write(board, endpointIndex, buffer, length).run();
}

KrBool KrBoardExecuteCommandSequence(KrHandle board, KrHandle dut, KrByte* tx, KrWord txLength, KrByte* rx,
                                     KrWord rxLength) {
  return Dll_Execute_Command_Sequence(board, dut, tx, txLength, rx, rxLength).run();
}

// The command is turned back into an integer because a host can pass any number where the
// enumeration is expected; execute() then decides whether it is a known one.
KrBool KrDacExecCommand(KrHandle board, KrHandle dut, Kr_Dac_Cmd command, Kr_Dac_Cmd_Data* data) {
  return Dll_Dac_Cmd(board, dut, raw_enum(command), data).run();
}
