#pragma once

class QString;

// Errors of the calculations and of the statistics files, which belong to no
// form: they go to the logging layer's default logger as error messages,
// whatever its switches say (to standard error while no logging layer exists,
// as in tests), never nowhere.
void LogAnalysisError(const QString& text);
