#pragma once

#include <QObject>

#include <functional>
#include <mutex>

namespace kr {

// The wake-up of a CrossThreadQueue: post, from any thread, makes onWake run
// on the thread that made this object, from its event loop. The event is
// made under the queue's lock and looked at under it, so its making is seen
// by the receiving thread without relying on Qt's own locks.
class QueueWake : public QObject {
public:
  QueueWake(std::mutex& queueMutex, std::function<void()> onWake);

  // Any thread, with the queue's lock held; returns at once.
  void post();

protected:
  bool event(QEvent* event) override;

private:
  std::mutex& queueMutex_;
  const std::function<void()> onWake_;
};

} // namespace kr
