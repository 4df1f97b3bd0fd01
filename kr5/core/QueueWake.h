#pragma once

#include <QObject>

#include <functional>

namespace kr {

// The wake-up of a CrossThreadQueue: post, from any thread, makes onWake run
// on the thread that made this object, from its event loop.
class QueueWake : public QObject {
public:
  explicit QueueWake(std::function<void()> onWake);

  // Any thread; returns at once.
  void post();

protected:
  bool event(QEvent* event) override;

private:
  const std::function<void()> onWake_;
};

} // namespace kr
