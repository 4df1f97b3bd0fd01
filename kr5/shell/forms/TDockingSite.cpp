#include "kr5/shell/forms/TDockingSite.h"

#include <QDockWidget>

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

void TDockingSite::DockWindow(QDockWidget* window) { addDockWidget(Qt::TopDockWidgetArea, window, Qt::Vertical); }
