/*
 * Submit puts a job in a single waiting slot; the thread moves it out under the mutex, analyses it
 * unlocked and queues the results under the mutex again. wake_ announces a job or the end, idle_ a
 * finished run.
 */
#include "kr5/channelmodel/TChannelAnalysisWorker.h"

#include "kr5/channelmodel/TChannelAnalysis.h"
#include "platform/sys/BackgroundThread.h"

#include <exception>
#include <utility>

TChannelAnalysisWorker::TChannelAnalysisWorker(TChannelAnalysis& analysis,
                                               std::function<void(TChannelResults results)> receive)
    : analysis_(analysis), results_(std::move(receive)) {}

TChannelAnalysisWorker::~TChannelAnalysisWorker() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
    waiting_.reset();
  }
  // Notified and joined with the mutex free, as run() must take it again to see ending_.
  wake_.notify_all();
  if (thread_.joinable())
    thread_.join();
}

void TChannelAnalysisWorker::Submit(TChannelJob job, TChannelResults spare) {
  {
    const std::lock_guard lock(mutex_);
    waiting_ = std::move(job);
    spare_ = std::move(spare);
    if (!thread_.joinable())
      thread_ = std::thread([this] { run(); });
  }
  wake_.notify_all();
}

void TChannelAnalysisWorker::WaitIdle() {
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !running_ && !waiting_; });
  }
  // Called with the mutex released, so a receiver that calls Submit or Busy does not deadlock.
  results_.receivePending();
}

bool TChannelAnalysisWorker::Busy() const {
  const std::lock_guard lock(mutex_);
  return running_ || waiting_;
}

void TChannelAnalysisWorker::run() {
  kr::runAsBackgroundThread();
  const auto sender = results_.sender();
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return ending_ || waiting_; });
    if (ending_)
      return;
    const TChannelJob job = std::move(*waiting_);
    // A moved-from optional still holds a value; without the reset the loop would run the emptied
    // job again.
    waiting_.reset();
    TChannelResults spare = std::move(spare_);
    running_ = true;
    // Unlocked for the analysis, so Submit can fill the slot meanwhile.
    lock.unlock();
    TChannelResults results;
    try {
      results = analysis_.Run(job, std::move(spare));
    } catch (const std::exception& error) {
      // Nothing may leave the thread: the failure is shown with the results.
      results = TChannelResults();
      results.Serial = job.Serial;
      // Of the job's plot type: the receiver drops results of another.
      results.PlotType = job.PlotType;
      results.Statistics = job.What == TChannelJob::Statistics;
      results.Errors.push_back(QStringLiteral("Channel analysis failed: ") + QString::fromUtf8(error.what()));
    }
    // Idle before the results can be received, so that their receiver sees
    // whether another job waits.
    lock.lock();
    running_ = false;
    // Pushed under the same lock that clears running_, so WaitIdle cannot see the worker idle
    // before the results are queued.
    sender.push(std::move(results));
    idle_.notify_all();
  }
}
