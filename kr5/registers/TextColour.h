#pragma once

#include <QColor>

class QWidget;

// The text colour (and, when valid, the background) of one widget of the
// register panels. The interface styles colour labels and buttons through
// the application's style sheet, so the colour goes into the widget's own
// style sheet, which outranks it, and into its palette, where it is read
// back.
void SetTextColour(QWidget* widget, const QColor& text, const QColor& background = QColor());
QColor TextColour(const QWidget* widget);
