#include "kr5/shell/forms/TDockingSite.h"

#include <QDockWidget>
#include <QMouseEvent>

TDockingSite::TDockingSite(QWidget* parent) : QMainWindow(parent) {
  // A main window is a window of its own unless told otherwise.
  setWindowFlags(Qt::Widget);
  setObjectName(DockingKey);
  setDockOptions(QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
  setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::South);
  setContextMenuPolicy(Qt::PreventContextMenu);
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
}

void TDockingSite::DockWindow(QDockWidget* window) {
  window->installEventFilter(this);
  addDockWidget(Qt::TopDockWidgetArea, window, Qt::Vertical);
}

// Only the caption and frame of a docked window reach it: its content gets
// its own mouse events.
bool TDockingSite::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
    return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  return qobject_cast<QDockWidget*>(watched) && mouse->button() == Qt::LeftButton &&
         !(mouse->modifiers() & Qt::ControlModifier);
}
