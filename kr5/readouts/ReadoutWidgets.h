#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The small builders the readout panels share: every control gets its
// published name as object name, its caption, and its hint as tool tip and
// accessible description, so screen readers and tests find it.
QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, const QString& hint = QString());
QRadioButton* MakeRadioButton(QWidget* parent, const char* name, const QString& caption,
                              const QString& hint = QString());
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint);
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption);
// A right-aligned value label in the fixed-pitch font, so padded numbers
// line up; a screen reader reads it with its caption (accessibleName) and
// unit (ReadoutValueAccessible.h).
QLabel* MakeValueLabel(QWidget* parent, const QString& name, const QString& accessibleName);
QLineEdit* MakeNumberEdit(QWidget* parent, const char* name, const QString& accessibleName);

// A numeric edit's value as the user typed it, in the locale or with a '.'.
double EditValue(const QLineEdit* edit, bool* ok);
// Shows value with at most decimals decimals.
void SetEditValue(QLineEdit* edit, double value, int decimals);
// Sets a hint on a label: its tool tip.
void SetHint(QWidget* widget, const QString& hint);

// Gives the keyboard focus to the plot (plot() at that moment) when a mouse
// button is released over any check box, radio button or button inside form,
// except those in except, so the plot's keys keep working after a click.
void FocusPlotOnMouseUp(QWidget* form, std::function<QWidget*()> plot, std::initializer_list<QWidget*> except = {});
