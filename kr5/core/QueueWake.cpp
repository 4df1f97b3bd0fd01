#include "kr5/core/QueueWake.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace kr {

namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

QueueWake::QueueWake(std::mutex& queueMutex, std::function<void()> onWake)
    : queueMutex_(queueMutex), onWake_(std::move(onWake)) {}

void QueueWake::post() { QCoreApplication::postEvent(this, new QEvent(kWakeEvent)); }

bool QueueWake::event(QEvent* event) {
  bool wake = false;
  {
    const std::lock_guard lock(queueMutex_);
    wake = event->type() == kWakeEvent;
  }
  if (!wake)
    return QObject::event(event);
  onWake_();
  return true;
}

} // namespace kr
