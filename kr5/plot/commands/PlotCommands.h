#pragma once

#include "kr5/core/Command.h"

#include <vector>

// The plot window's popup menus: the data view's ("AdvPopupMenuPlot") with
// its submenus, and an annotation's ("AdvPopupMenuAnnotation").
const std::vector<MenuEntry>& PlotMenus();
// The plot window's commands: a new command is one row here plus its own
// files; the window builds its tool bar and popup menus from them, and each
// runs on the window the context holds.
const std::vector<Command>& PlotCommands();
