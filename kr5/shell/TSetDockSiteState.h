#pragma once

#include <QList>

class QWidget;

// The data module's list of the tool panels that accept docked windows: the
// main window and every plot window enter their tool panel. The list does not
// own the panels.
class TSetDockSiteState {
public:
  QList<QWidget*> DockPanels;
};
