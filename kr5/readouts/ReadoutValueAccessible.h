#pragma once

class QLabel;
class QString;

// A readout's value label as assistive technology reads it: its name and
// its text are the caption, the value and its unit ("SNR: 69.098 dBFS"),
// composed whenever they are read, so a screen reader never reads the
// caption alone. The caption is the label's accessible name; the unit is
// the text of the unit label tied to it, when it has one.
void MarkReadoutValue(QLabel* value);
void SetReadoutValueUnit(QLabel* value, QLabel* unit);
// The text a screen reader reads for a marked value label.
QString ReadoutValueText(const QLabel* value);
