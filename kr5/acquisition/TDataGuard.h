#pragma once

#include <mutex>

// A scoped hold on a re-entrant lock: it may enter at construction
// (blocking), offers non-blocking tries and leaves on destruction as often
// as it entered, so every path out of a scope releases exactly what it took.
class TDataGuard {
public:
  TDataGuard(std::recursive_mutex& criticalSection, bool enterNow);
  ~TDataGuard();
  TDataGuard(const TDataGuard&) = delete;
  TDataGuard& operator=(const TDataGuard&) = delete;

  // One attempt; true when entered.
  bool TryEnter();
  // Tries up to 5000 times, 1 ms apart (on kr::Clock); false when every try
  // failed.
  bool TryEnterBounded();
  // Leaves once when this guard holds the lock, else does nothing.
  void Leave();

  int EnterCount() const { return enterCount_; }

private:
  std::recursive_mutex& criticalSection_;
  int enterCount_ = 0;
};
