#include "kr5/shell/forms/HintHidePause.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

HintHidePause::HintHidePause(int milliseconds, QObject* parent) : QObject(parent), pause_(milliseconds) {
  qApp->installEventFilter(this);
}

bool HintHidePause::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
    return false;
  auto* widget = static_cast<QWidget*>(watched);
  // A widget that sets its own time, or that draws its hints itself (item
  // views, menus), keeps its way.
  if (widget->toolTip().isEmpty() || widget->toolTipDuration() >= 0)
    return false;
  QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget, {}, pause_);
  return true;
}
