/*
 * Builds the notes tool bar from a table of commands and their texts, ties it to the given editor
 * and lets the application's UI services show its dialogs. The caller receives the finished bar,
 * named and with its minimum width set.
 */
#include "kr5/registers/RegisterNotesToolBar.h"

#include "kr5/core/UiServices.h"
#include "platform/ui/richtext/RichTextToolBar.h"

kr::RichTextToolBar* MakeRegisterNotesToolBar(QTextEdit& editor, QWidget* parent) {
  using kr::RichTextCommand;
  // Empty braces leave a text out, as for the first text of the font, size and colour selectors.
  // The callback asks for UiServices::Current() whenever a dialog is shown, not once while the bar
  // is built.
  auto* bar = new kr::RichTextToolBar(
      editor,
      {
          {RichTextCommand::Undo, "Undo", "Undo", {}},
          {RichTextCommand::Bullets, "Bullets", "Bullets", {}},
          {RichTextCommand::AlignRight, "Right", "Align right", "Align right"},
          {RichTextCommand::AlignCentre, "Centre", "Centre", {}},
          {RichTextCommand::AlignLeft, "Left", "Align left", "Align left"},
          {RichTextCommand::Underline, "U", "Underline", "Underline"},
          {RichTextCommand::Italic, "I", "Italic", "Italic"},
          {RichTextCommand::Bold, "B", "Bold", "Bold"},
          {RichTextCommand::Print, "Print", "Print the notes", "Print"},
          {RichTextCommand::Preview, "Preview", "Preview the printed notes", "Print preview"},
          {RichTextCommand::DateTime, "Date", "Insert the date and time", "Insert date and time"},
          {RichTextCommand::Font, {}, "Select font", "Font"},
          {RichTextCommand::FontSize, {}, "Select font size", "Font size"},
          {RichTextCommand::Colour, {}, "Select text color", "Text color"},
      },
      [](QDialog& dialog) { return UiServices::Current().ShowModal(dialog); }, parent);
  bar->setObjectName("AdvToolBar");
  // Every tool in view: the selectors have no place in the overflow menu.
  bar->setMinimumWidth(bar->sizeHint().width());
  // The minimum width was taken from the size hint at this point; a tool added by a caller later
  // does not widen it.
  return bar;
}
