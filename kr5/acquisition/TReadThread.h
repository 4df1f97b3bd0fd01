#pragma once

#include "kr5/acquisition/KrBoardApi.h"
#include "kr5/acquisition/TReadThreadNews.h"
#include "platform/dataflow/RealBuffer.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class TMyCodeSiteObject;
struct TADCHardwareEntry;

// The worker thread of one acquisition. Each pass starts a capture in the
// board library, has it write its codes straight into the memory of the block
// of real values the pass hands over (a block given back when it fits and
// nothing else holds it, else a new one), ends the capture, widens the codes
// to real values in place, leaves the block waiting and announces it
// (DataReady), then goes on with the next capture while the user-interface
// thread takes (TakeBlock) and processes it. No buffer of codes is kept
// beside the blocks. At most one block waits, and a pass begins only once
// none does, so every block arrives, in order, and besides the one the
// user-interface thread works on and those kept for reuse (GiveBack) only
// one block is being read or waiting.
// A single shot makes one pass. The thread pauses between the library's
// calls (the library needs the time); Terminate cuts a pause and a wait for
// the hand-over short, so the thread ends within the library call it is in,
// and a block still waiting is never taken.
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

  // Starts the thread at once. Each pass reads length samples, at least one.
  TReadThread(const KrBoardApi& api, const TADCHardwareEntry& target, const Kr_Capture_Request& request,
              std::size_t length, bool singleShot, TReadThreadNews::Sender news, unsigned acquisition,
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

  // A new request (copied) and its length in samples; the thread takes both
  // over at the start of its next pass. Never waits for the thread.
  void SetNewCaptureParameters(const Kr_Capture_Request& request, std::size_t length);

  static constexpr std::size_t kKeptBlocks = 3;

  // User-interface side of the hand-over: moves the waiting block (real
  // values, one per code) into block and returns true; false when no block
  // waits (a late message, or the thread is ending).
  bool TakeBlock(kr::RealBuffer& block);
  // Gives a taken block back once it was handled: a later block is read
  // into its memory once nothing else holds it, so a continuous capture does
  // not take fresh memory for every block. The last kKeptBlocks given back
  // are kept for that: a channel may still show one and analyse the next
  // while the thread reads a third.
  void GiveBack(kr::RealBuffer block);

private:
  void Execute();
  // Waits pause_ unless terminated first; true when not terminated.
  bool pause();
  // Leaves block waiting, once the one before was taken, and announces it;
  // false when the thread was terminated meanwhile.
  bool handOver(kr::RealBuffer block);
  // Waits until no block waits; false when the thread was terminated first.
  bool waitForFreeSlot();
  // The block the next pass reads into: the one given back when it holds
  // length_ values and nothing else holds it, else a new one.
  kr::RealBuffer blockToReadInto();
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

  // Read thread only.
  Kr_Capture_Request request_;
  std::size_t length_;

  mutable std::mutex mutex_; // guards what follows
  std::condition_variable wake_;
  bool terminated_ = false;
  std::optional<kr::RealBuffer> waiting_;
  std::vector<kr::RealBuffer> givenBack_; // oldest first
  int returnValue_ = 0;

  std::mutex parametersMutex_; // guards the waiting change
  std::optional<std::pair<Kr_Capture_Request, std::size_t>> newParameters_;

  std::thread thread_;
};
