#pragma once

class QDateTime;

// A day number: days since 30 December 1899 of the local date and time,
// the time of day as the fraction, truncated toward zero.
int DayNumber(const QDateTime& when);
double DayValue(const QDateTime& when);

// Asks once whether automatic update checks are wanted (Yes: every day,
// starting with the first start after today; otherwise never).
void CheckWebUpdateEnable(const QDateTime& now);
// Runs a check when the interval is positive and more days than it have
// passed since the last check.
void CheckForWebUpdatesIfDue(const QDateTime& now);
// Opens the update window on one check and returns at once; stores the
// check's day first and, when the window is done, the interval the user left
// there.
void CheckForWebUpdates();
