/*
 * Adds the panel at the list's end; a repeated panel is entered twice.
 */
#include "kr5/core/TSetDockSiteState.h"

void AddDockPanel(TSetDockSiteState& list, QWidget* control) { list.DockPanels.append(control); }
