#include "kr5/acquisition/TReadThread.h"

#include "kr5/acquisition/TADCHardwareEntry.h"
#include "kr5/acquisition/TBoardInfo.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "platform/dataflow/RealBuffer.h"

#include <pthread.h>

#include <cstring>
#include <new>
#include <span>
#include <utility>

namespace {

// The library writes its 32-bit codes into the first half of the block's
// memory; each becomes the real value in its own place. Widened a chunk at a
// time from the last down: a chunk's codes are copied out before its values
// are written, and its values cover only codes of the chunks above it
// (value i lies over codes 2i and 2i + 1), already widened. The codes are
// copied as bytes, so no double is read through an integer's type, and the
// chunk's conversion is a plain loop the compiler vectorises.
void widenCodes(std::span<double> block) {
  constexpr std::size_t kChunk = 4096;
  std::int32_t codes[kChunk];
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
  for (std::size_t end = block.size(); end > 0;) {
    const std::size_t begin = end > kChunk ? end - kChunk : 0;
    std::memcpy(codes, bytes + begin * sizeof codes[0], (end - begin) * sizeof codes[0]);
    for (std::size_t i = begin; i < end; ++i)
      block[i] = static_cast<double>(codes[i - begin]);
    end = begin;
  }
}

// The block's memory holds two codes a value, room for all of them.
static_assert(2 * sizeof(std::int32_t) == sizeof(double));

} // namespace

TReadThread::TReadThread(const KrBoardApi& api, const TADCHardwareEntry& target, const Kr_Capture_Request& request,
                         std::size_t length, bool singleShot, TReadThreadNews::Sender news, unsigned acquisition,
                         std::chrono::milliseconds pause)
    : api_(api), boardHandle_(static_cast<KrHandle>(target.Board->Index)),
      dutHandle_(static_cast<KrHandle>(target.DUT->Index)), singleShot_(singleShot), news_(std::move(news)),
      acquisition_(acquisition), pause_(pause), request_(request), length_(length) {
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TReadThread", "Read Thread Module", false, 0xDCFA96);
  if (Logger)
    Logger->EnterMethod("TReadThread constructor");
  thread_ = std::thread([this] { Execute(); });
  if (Logger)
    Logger->ExitMethod("TReadThread constructor");
}

TReadThread::~TReadThread() {
  if (Logger)
    Logger->EnterMethod("TReadThread destructor");
  Terminate();
  WaitFor();
  if (Logger) {
    Logger->ExitMethod("TReadThread destructor");
    if (FormCodeSite)
      FormCodeSite->ReleaseCodeSiteObject(Logger);
  }
}

void TReadThread::Terminate() {
  {
    const std::lock_guard lock(mutex_);
    terminated_ = true;
  }
  wake_.notify_all();
}

void TReadThread::WaitFor() {
  if (thread_.joinable())
    thread_.join();
}

bool TReadThread::Terminated() const {
  const std::lock_guard lock(mutex_);
  return terminated_;
}

int TReadThread::ReturnValue() const {
  const std::lock_guard lock(mutex_);
  return returnValue_;
}

void TReadThread::SetNewCaptureParameters(const Kr_Capture_Request& request, std::size_t length) {
  if (Logger)
    Logger->EnterMethod("SetNewCaptureParameters");
  {
    const std::lock_guard lock(parametersMutex_);
    newParameters_.emplace(request, length);
  }
  if (Logger)
    Logger->ExitMethod("SetNewCaptureParameters");
}

void TReadThread::GiveBack(kr::RealBuffer block) {
  kr::RealBuffer oldest;
  const std::lock_guard lock(mutex_);
  givenBack_.push_back(std::move(block));
  if (givenBack_.size() > kKeptBlocks) {
    // Freed once the lock is let go.
    oldest = std::move(givenBack_.front());
    givenBack_.erase(givenBack_.begin());
  }
}

bool TReadThread::TakeBlock(kr::RealBuffer& block) {
  std::optional<kr::RealBuffer> taken;
  {
    const std::lock_guard lock(mutex_);
    if (!waiting_ || terminated_)
      return false;
    taken.swap(waiting_);
  }
  wake_.notify_all();
  block = std::move(*taken);
  return true;
}

void TReadThread::Execute() {
  pthread_setname_np(pthread_self(), "ReadThread");
  if (Logger)
    Logger->EnterMethod("Execute");
  while (!Terminated()) {
    // A pass begins only once no block waits: while the program analyses one
    // block the next is read, but no third behind it (8 MB more at a million
    // samples). The pauses make a pass longer than an analysis, so the block
    // before has mostly been taken by then and the pass does not wait.
    if (!waitForFreeSlot())
      break;
    applyNewParameters();
    // A start that fails is reported, not retried: the library's reason
    // does not go away by asking again, and a retry loop would spin.
    if (!api_.KrBoardWriteCaptureStart(boardHandle_, dutHandle_, &request_)) {
      report("KrBoardWriteCaptureStart");
      break;
    }
    if (Logger)
      Logger->Info("Before KrBoardReadCapture");
    // From here on the capture is ended whatever happens, so the library's
    // own polling of the board resumes.
    if (!pause()) {
      api_.KrBoardWriteCaptureEnd(boardHandle_, dutHandle_);
      break;
    }
    kr::RealBuffer block;
    try {
      block = blockToReadInto();
    } catch (const std::bad_alloc&) {
      api_.KrBoardWriteCaptureEnd(boardHandle_, dutHandle_);
      report("Not enough memory for the captured block");
      break;
    }
    std::uint32_t done = 0;
    const KrBool read =
        api_.KrBoardReadCaptureData(boardHandle_, dutHandle_, reinterpret_cast<std::uint32_t*>(block.Writable().data()),
                                    static_cast<KrWord>(length_), &done);
    if (Logger)
      Logger->Info("After KrBoardReadCapture");
    if (!read) {
      api_.KrBoardWriteCaptureEnd(boardHandle_, dutHandle_);
      report("KrBoardReadCaptureData");
      break;
    }
    if (Logger)
      Logger->Info("Before KrBoardWriteCaptureEnd");
    const KrBool ended = api_.KrBoardWriteCaptureEnd(boardHandle_, dutHandle_);
    if (Logger)
      Logger->Info("After KrBoardWriteCaptureEnd");
    if (!ended) {
      report("KrBoardWriteCaptureEnd");
      break;
    }
    if (Logger)
      Logger->Info("Got data!");
    widenCodes(block.Writable());
    if (!handOver(std::move(block)) || singleShot_ || !pause())
      break;
  }
  if (Logger)
    Logger->ExitMethod("Execute");
  tell(TReadThreadNews::Ended);
}

bool TReadThread::pause() {
  std::unique_lock lock(mutex_);
  return !wake_.wait_for(lock, pause_, [this] { return terminated_; });
}

bool TReadThread::handOver(kr::RealBuffer block) {
  // Only this thread fills the slot, so it stays free once it is.
  if (!waitForFreeSlot())
    return false;
  {
    const std::lock_guard lock(mutex_);
    if (terminated_)
      return false;
    waiting_.emplace(std::move(block));
  }
  tell(TReadThreadNews::DataReady);
  return true;
}

bool TReadThread::waitForFreeSlot() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return !waiting_ || terminated_; });
  return !terminated_;
}

kr::RealBuffer TReadThread::blockToReadInto() {
  kr::RealBuffer block;
  std::vector<kr::RealBuffer> unfit;
  {
    const std::lock_guard lock(mutex_);
    for (auto it = givenBack_.begin(); it != givenBack_.end();) {
      if (it->Size() != length_) {
        unfit.push_back(std::move(*it));
        it = givenBack_.erase(it);
      } else if (block.Empty() && !it->Shared()) {
        block = std::move(*it);
        it = givenBack_.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (!block.Empty())
    return block;
  // Let go of the unfit ones before the new one is made, so they are never
  // in memory together.
  unfit.clear();
  return kr::RealBuffer(length_);
}

void TReadThread::applyNewParameters() {
  std::optional<std::pair<Kr_Capture_Request, std::size_t>> change;
  {
    const std::lock_guard lock(parametersMutex_);
    change.swap(newParameters_);
  }
  if (!change)
    return;
  request_ = change->first;
  length_ = change->second;
}

void TReadThread::report(const char* call) {
  {
    const std::lock_guard lock(mutex_);
    returnValue_ = 1;
  }
  tell(TReadThreadNews::Failed, call);
}

void TReadThread::tell(TReadThreadNews::Kind what, const char* call) const {
  news_.push({what, acquisition_, static_cast<int>(boardHandle_), call});
}
