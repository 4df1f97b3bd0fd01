#pragma once

class QTextEdit;
class QWidget;
namespace kr {
class RichTextToolBar;
}

// The tool bar over the comment of a register data file, the same in the
// load and the save dialog: undo, bullets, alignment, underline, italic,
// bold, print, print preview, date and time, then font, size and colour.
kr::RichTextToolBar* MakeRegisterNotesToolBar(QTextEdit& editor, QWidget* parent);
