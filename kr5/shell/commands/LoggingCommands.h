#pragma once

class CommandBar;
class QMenu;
struct CommandContext;

// The Logging menu's commands: the log file, which modules log, and the
// logging tools' installation.
namespace LoggingCommands {
void ViewLogFile(const CommandContext& context);
void Configure(const CommandContext& context);
void Install(const CommandContext& context);
void Uninstall(const CommandContext& context);
// Enables the menu's entries as the logging tools are installed or not, or
// hides the menu when neither they nor their installer are there.
void ShowState(const CommandBar& commands, QMenu& loggingMenu);
} // namespace LoggingCommands
