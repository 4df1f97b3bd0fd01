#include "kr5/core/QueueWake.h"

#include <QCoreApplication>
#include <QEvent>

namespace kr {

namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

QueueWake::QueueWake(std::function<void()> onWake) : onWake_(std::move(onWake)) {}

void QueueWake::post() { QCoreApplication::postEvent(this, new QEvent(kWakeEvent)); }

bool QueueWake::event(QEvent* event) {
  if (event->type() != kWakeEvent)
    return QObject::event(event);
  onWake_();
  return true;
}

} // namespace kr
