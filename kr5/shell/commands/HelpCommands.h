#pragma once

struct CommandContext;

// The Help menu's commands and the program's exit: the help, the web site,
// the documents beside the program, the keystroke help and the about box.
namespace HelpCommands {
void AskExit(const CommandContext& context);
void Exit(const CommandContext& context);
void Help(const CommandContext& context);
void Website(const CommandContext& context);
void Videos(const CommandContext& context);
void ReleaseNotes(const CommandContext& context);
void UsersGuide(const CommandContext& context);
void KeyboardShortcuts(const CommandContext& context);
void About(const CommandContext& context);
} // namespace HelpCommands
