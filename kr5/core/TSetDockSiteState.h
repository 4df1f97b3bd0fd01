#pragma once

#include <QList>

class QWidget;

// The data module's list of the tool panels that accept docked windows: the
// main window and every plot window enter their tool panel as they are built
// and take it out as they go. The list does not own the panels.
class TSetDockSiteState {
public:
  QList<QWidget*> DockPanels;
};

// Appends a tool panel to the list.
void AddDockPanel(TSetDockSiteState& list, QWidget* control);
