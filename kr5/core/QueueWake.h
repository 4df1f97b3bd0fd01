#pragma once

#include <QObject>

#include <atomic>
#include <functional>

namespace kr {

// The wake-up of a CrossThreadQueue: post, from any thread, makes onWake run
// on the thread that made this object, from its event loop. The event's
// making is published through a counter of this object's own, so the
// receiving thread sees it without relying on Qt's own locks and without
// taking the queue's lock, which a producer may hold while it posts.
class QueueWake : public QObject {
public:
  explicit QueueWake(std::function<void()> onWake);

  // Any thread; returns at once.
  void post();

protected:
  bool event(QEvent* event) override;

private:
  std::atomic<unsigned> posted_{0};
  const std::function<void()> onWake_;
};

} // namespace kr
