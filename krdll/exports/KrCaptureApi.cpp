// Exports of the capture: start, read, end, sampling frequency and the
// current capture configuration.
#include "krdll/boards/Board.h"
#include "krdll/boards/Board_Command.h"
#include "krdll/api/krdll_api.h"
#include "krdll/log/Debug_Log.h"

namespace {

// Forwards the host's capture requests to a board, one temporary command for each call. execute()
// logs the command, checks the handles and pointers it needs, and then lets the matching Board
// method do the work and fill the host's variables. No capture state is kept here: a command is
// gone when its export returns, so whatever ties a start to later reads and to the end has to live
// behind the board.
Debug_Log_Line cmd_log() { return Debug_Log::instance().stream(KR_DEBUG_MODULE_CMD); }

class Dll_Capture_Start : public Board_Command {
public:
  Dll_Capture_Start(KrHandle board, KrHandle dut, Kr_Capture_Request* request)
      : Board_Command(board), dut_(dut), request_(request) {}
  void execute() override {
    cmd_log() << "Dll_Capture_Start." << '\n';
    Board& board = this->board();
    // The && runs the checks from left to right and stops at the first that fails, so the board is
    // never asked to start with a null request. After a failed check execute() ends without
    // calling set_result itself.
    if (check_dut(board, dut_) && check_pointer(board, request_, "capture request"))
      set_result(board.capture_start(dut_, request_));
  }

private:
  const KrHandle dut_;
  // The pointer is fixed but the structure is not const, so the board can write into the host's
  // own request.
  Kr_Capture_Request* const request_;
};

// Hands the board's return value to set_code, where the other capture commands use set_result.
// Keep the two apart when changing one of them.
class Dll_Capture_Read : public Board_Command {
public:
  Dll_Capture_Read(KrHandle board, KrHandle dut, uint32_t* samples, KrWord result_size, uint32_t* done)
      : Board_Command(board), dut_(dut), samples_(samples), result_size_(result_size), done_(done) {}
  void execute() override {
    cmd_log() << "Dll_Capture_Read" << '\n';
    Board& board = this->board();
    // The done flag is needed on every read, the sample buffer only when room for samples is
    // announced. With a result size of 0 a null buffer passes and the board can still report
    // through the flag; with a size of 256 a null buffer ends the read here.
    if (!check_dut(board, dut_) || !check_pointer(board, done_, "done flag") ||
        (result_size_ > 0 && !check_pointer(board, samples_, "sample buffer")))
      return;
    // The host's buffer holds signed samples in unsigned words.
    set_code(board.capture_read(dut_, result_size_, reinterpret_cast<std::int32_t*>(samples_), done_));
  }

private:
  const KrHandle dut_;
  // The board gets this same memory viewed as int32_t. The signed and unsigned forms of one
  // integer type may alias, so the samples need no copy; a sample of -1 appears to the host as
  // 0xFFFFFFFF.
  uint32_t* const samples_;
  const KrWord result_size_;
  uint32_t* const done_;
};

class Dll_Capture_End : public Board_Command {
public:
  Dll_Capture_End(KrHandle board, KrHandle dut) : Board_Command(board), dut_(dut) {}
  void execute() override {
    cmd_log() << "Dll_Capture_End" << '\n';
    Board& board = this->board();
    if (check_dut(board, dut_))
      set_result(board.capture_end(dut_));
  }

private:
  const KrHandle dut_;
};

// Takes no DUT handle, so only the output pointer is checked. The index is not compared with a
// range here; the board's result tells whether it had an answer for it.
class Dll_Get_Sampling_Frequency : public Board_Command {
public:
  Dll_Get_Sampling_Frequency(KrHandle board, KrWord index, KrDouble* frequency)
      : Board_Command(board), index_(index), frequency_(frequency) {}
  void execute() override {
    cmd_log() << "Dll_Get_Sampling_Frequency" << '\n';
    Board& board = this->board();
    if (check_pointer(board, frequency_, "frequency"))
      set_result(board.sampling_frequency(index_, frequency_));
  }

private:
  const KrWord index_;
  KrDouble* const frequency_;
};

// KrBoardCurrentCaptureConfig ends up here, in change_capture_config with the host's own request
// structure, so do not treat that export as a plain getter.
class Dll_Change_Capture_Config : public Board_Command {
public:
  Dll_Change_Capture_Config(KrHandle board, KrHandle dut, Kr_Capture_Request* request)
      : Board_Command(board), dut_(dut), request_(request) {}
  void execute() override {
    cmd_log() << "Dll_Change_Capture_Config." << '\n';
    Board& board = this->board();
    if (check_dut(board, dut_) && check_pointer(board, request_, "capture request"))
      set_result(board.change_capture_config(dut_, request_));
  }

private:
  const KrHandle dut_;
  Kr_Capture_Request* const request_;
};

} // namespace

KrBool KrBoardWriteCaptureStart(KrHandle board, KrHandle dut, Kr_Capture_Request* request) {
  return Dll_Capture_Start(board, dut, request).run();
}

KrBool KrBoardReadCaptureData(KrHandle board, KrHandle dut, uint32_t* samples, KrWord resultSize, uint32_t* done) {
  return Dll_Capture_Read(board, dut, samples, resultSize, done).run();
}

KrBool KrBoardWriteCaptureEnd(KrHandle board, KrHandle dut) { return Dll_Capture_End(board, dut).run(); }

// The DUT handle is not passed on: every DUT of a board has the same answer.
KrBool KrGetSamplingFrequency(KrHandle board, KrHandle, KrWord configIndex, KrDouble* frequency) {
  return Dll_Get_Sampling_Frequency(board, configIndex, frequency).run();
}

KrBool KrBoardCurrentCaptureConfig(KrHandle board, KrHandle dut, Kr_Capture_Request* request) {
  return Dll_Change_Capture_Config(board, dut, request).run();
}

// Ignores its three words and reports success without a board, a command or a log line.
KrBool KrBoardCaptureSelect(KrWord, KrWord, KrWord) { return 1; }
