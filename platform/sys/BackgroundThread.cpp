#include "platform/sys/BackgroundThread.h"

#include <cerrno>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace kr {
namespace {

// Far enough below the window's thread that a waking window is not kept
// waiting behind a long pass, near enough that on a busy machine the
// analysis still keeps a fair share of a processor (a quarter of one shared
// with one busy thread of the usual priority).
constexpr int kNiceAbove = 5;

} // namespace

void runAsBackgroundThread() {
  // Once lowered, a thread (or one it started) is not lowered again.
  if (sched_getscheduler(0) == SCHED_BATCH)
    return;
  // A batch thread does not preempt the thread that wakes it: the window's
  // thread handing a trace to the plot's reducer, say, keeps its processor.
  const sched_param unused{};
  if (sched_setscheduler(0, SCHED_BATCH, &unused) != 0)
    return;
  const id_t self = static_cast<id_t>(gettid());
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, self);
  if (errno == 0)
    setpriority(PRIO_PROCESS, self, nice + kNiceAbove);
}

} // namespace kr
