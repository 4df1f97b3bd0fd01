#pragma once

#include "kr5/channelmodel/TChannelJob.h"
#include "kr5/channelmodel/TChannelResults.h"
#include "kr5/core/CrossThreadQueue.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class TChannelAnalysis;

// Runs a channel's analyses on a thread of its own, so that a long block
// does not hold the user-interface thread: one job at a time, in the order
// asked; a job asked while another still waits to start replaces it. Each
// job's results go to the receiver on the user-interface thread (the thread
// that made the worker) through the cross-thread queue, oldest first.
//
// The worker never waits for the user-interface thread, so that thread may
// wait for the worker (WaitIdle) before it touches the analysis itself.
class TChannelAnalysisWorker {
public:
  TChannelAnalysisWorker(TChannelAnalysis& analysis, std::function<void(TChannelResults results)> receive);
  // Lets the running job finish and drops the waiting one and any results
  // not yet received.
  ~TChannelAnalysisWorker();
  TChannelAnalysisWorker(const TChannelAnalysisWorker&) = delete;
  TChannelAnalysisWorker& operator=(const TChannelAnalysisWorker&) = delete;

  // spare: results taken in before, whose arrays the job's results reuse.
  void Submit(TChannelJob job, TChannelResults spare);
  // Returns once no job runs or waits, after the receiver has taken every
  // result finished so far. User-interface thread only.
  void WaitIdle();
  // A job runs or waits.
  bool Busy() const;

private:
  void run();

  TChannelAnalysis& analysis_;
  kr::CrossThreadQueue<TChannelResults> results_;
  mutable std::mutex mutex_; // guards what follows
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<TChannelJob> waiting_;
  TChannelResults spare_;
  bool running_ = false;
  bool ending_ = false;
  std::thread thread_; // made with the first job
};
