#pragma once

#include <QString>

class QDateTime;

// Number, date and time forms of the FFT statistics reports and logs. Numbers
// in these files read the same in every locale ('.' decimals, ',' thousands),
// so a file written on one machine parses on any other.

// The local time now, by the program's clock.
QDateTime StatisticsClockNow();

// The report's "%0.<decimals>n": fixed point, rounded, thousands separated.
QString ReportNumber(double value, int decimals);
// The report's heading: the user's short date and long time.
QString ReportDateText(const QDateTime& time);
QString ReportTimeText(const QDateTime& time);

// The log's real form: 15 significant digits, trailing zeros dropped,
// positional from 1E-4 up to 1E15, else "1.5E-7" style; "INF", "-INF", "NAN".
QString LogReal(double value);
// A level as LogReal, or "N/A" when it could not be measured.
QString LogAmplitude(double value, bool measurable);
// The log's integer form, as printf's "%i".
QString LogInteger(int value);
// The log's "mm/dd/yyyy" date and "hh:nn:ss" time.
QString LogDate(const QDateTime& time);
QString LogTime(const QDateTime& time);
