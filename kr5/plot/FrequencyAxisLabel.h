#pragma once

#include <QLocale>
#include <QString>

// The X axis label of a spectrum shown in frequency: the plot surface's
// label ("12.5M", "500k", "250") rewritten with its unit, in a unit that
// suits the visible span xSpan (Hz): GHz/MHz/KHz/Hz by the label's own
// prefix above 1 MHz, whole KHz from 1 kHz, whole Hz below. Whole numbers
// carry the locale's thousands separator.
QString FrequencyAxisLabel(const QString& label, double xSpan, const QLocale& locale = QLocale());
