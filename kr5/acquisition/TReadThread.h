#pragma once

#include "kr5/acquisition/KrBoardApi.h"
#include "kr5/acquisition/TReadThreadNews.h"
#include "kr5/acquisition/TSampleBuffer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

class TMyCodeSiteObject;
struct TADCHardwareEntry;

namespace kr {
class RealBuffer;
}

// The worker thread of one acquisition. Each pass starts a capture in the
// board library, reads one block into the buffer the thread owns, ends the
// capture and hands the block over: it announces it (DataReady) and waits
// until the user-interface thread has taken and processed it
// (TakeBlock, BlockProcessed), so the next capture starts only after that.
// A single shot makes one pass. The thread pauses between the library's
// calls (the library needs the time); Terminate cuts a pause and a wait for
// the hand-over short, so the thread ends within the library call it is in.
//
// Its news (TReadThreadNews, stamped with the acquisition it was given) go
// through the user-interface thread's queue.
//
// Nothing here waits for the user-interface thread without also waking on
// Terminate, and the user-interface thread takes the thread's locks only to
// copy a value, so neither can hold the other up.
class TReadThread {
public:
  static constexpr std::chrono::milliseconds DefaultPause{20};

  // Starts the thread at once. buffer must hold at least one sample.
  TReadThread(const KrBoardApi& api, const TADCHardwareEntry& target, const Kr_Capture_Request& request,
              TSampleBuffer buffer, bool singleShot, TReadThreadNews::Sender news, unsigned acquisition,
              std::chrono::milliseconds pause = DefaultPause);
  // Terminates and joins the thread.
  ~TReadThread();
  TReadThread(const TReadThread&) = delete;
  TReadThread& operator=(const TReadThread&) = delete;

  // Asks the thread to end; returns at once.
  void Terminate();
  // Joins the thread (after Terminate, or once it ended on its own).
  void WaitFor();
  bool Terminated() const;
  // 0 while no failure was reported, 1 after one.
  int ReturnValue() const;

  // A new request (copied) and the buffer for its length; the thread takes
  // both over at the start of its next pass. Never waits for the thread.
  void SetNewCaptureParameters(const Kr_Capture_Request& request, TSampleBuffer buffer);

  // User-interface side of the hand-over. TakeBlock copies the waiting block
  // into block as real values, one per code, and returns true; false when no
  // block waits (a late message, or the thread is ending). After a true
  // result, BlockProcessed lets the thread go on.
  bool TakeBlock(kr::RealBuffer& block);
  void BlockProcessed();

private:
  enum class HandOver { Idle, Ready, Taken };

  void Execute();
  // Waits pause_ unless terminated first; true when not terminated.
  bool pause();
  // Announces the block and waits until it was processed; false when the
  // thread was terminated meanwhile.
  bool handOver();
  void applyNewParameters();
  void report(const char* call);
  void tell(TReadThreadNews::Kind what, const char* call = nullptr) const;

  const KrBoardApi& api_;
  const KrHandle boardHandle_;
  const KrHandle dutHandle_;
  const bool singleShot_;
  const TReadThreadNews::Sender news_;
  const unsigned acquisition_;
  const std::chrono::milliseconds pause_;
  TMyCodeSiteObject* Logger = nullptr;

  // Read thread only (but read by TakeBlock while a block is Ready).
  Kr_Capture_Request request_;
  TSampleBuffer buffer_;

  mutable std::mutex mutex_; // guards what follows
  std::condition_variable wake_;
  bool terminated_ = false;
  HandOver state_ = HandOver::Idle;
  int returnValue_ = 0;

  std::mutex parametersMutex_; // guards the waiting change
  std::optional<std::pair<Kr_Capture_Request, TSampleBuffer>> newParameters_;

  std::thread thread_;
};
