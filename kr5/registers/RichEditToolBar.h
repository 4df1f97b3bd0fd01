#pragma once

class QTextEdit;
class QToolBar;
class QWidget;

// The comment editor's tools shared by the register data dialogs: undo,
// bold, italic and underline on the editor's selection (Ctrl+Z, B, I, U).
QToolBar* MakeRichEditToolBar(QTextEdit& editor, QWidget* parent);
