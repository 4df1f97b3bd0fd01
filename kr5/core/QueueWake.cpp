/*
 * Carries a wake-up through Qt's event queue to a callback on the receiving thread.
 */
#include "kr5/core/QueueWake.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace kr {

namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

QueueWake::QueueWake(std::function<void()> onWake) : onWake_(std::move(onWake)) {}

void QueueWake::post() {
  auto* wake = new QEvent(kWakeEvent);
  posted_.fetch_add(1, std::memory_order_release);
  // Qt owns the event from here on and deletes it, so it must come from the heap.
  QCoreApplication::postEvent(this, wake);
}

bool QueueWake::event(QEvent* event) {
  posted_.load(std::memory_order_acquire);
  if (event->type() != kWakeEvent)
    return QObject::event(event);
  onWake_();
  return true;
}

} // namespace kr
