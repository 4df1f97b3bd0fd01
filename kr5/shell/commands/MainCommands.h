#pragma once

#include "kr5/core/Command.h"

#include <vector>

// The ids of the main window's menus.
namespace MainMenu {
inline constexpr const char* File = "File";
inline constexpr const char* FileInterfaceStyle = "FileInterfaceStyle";
inline constexpr const char* Plots = "Plots";
inline constexpr const char* Utility = "Utility";
inline constexpr const char* UtilityLogging = "UtilityLogging";
inline constexpr const char* Tools = "Tools";
inline constexpr const char* Help = "Help";
} // namespace MainMenu

// The main window's menus, in the order of the menu tool bar.
const std::vector<MenuEntry>& MainMenus();

// The main window's commands, in menu and tool-bar order: a new command is
// one line here (plus its own files for what it runs).
const std::vector<Command>& MainCommands();
