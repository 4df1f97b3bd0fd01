#pragma once

#include "kr5/shell/commands/Command.h"

#include <vector>

// The main window's menus, in the order of the menu tool bar.
const std::vector<MenuEntry>& MainMenus();

// The main window's commands, in menu and tool-bar order: a new command is
// one line here (plus its own files for what it runs).
const std::vector<Command>& MainCommands();
