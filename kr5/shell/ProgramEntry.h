#pragma once

#include <QString>

#include <functional>

// The application's title: the caption of its message boxes.
inline constexpr char ApplicationTitle[] = "Kestrion 5";

// Runs KR5 inside the application object, whose title is already set: takes
// the single-instance lock, creates the data module, the main window, the
// keystroke help and the harmonic map, runs messageLoop (which returns when the main window has closed) and takes
// everything down again. An exception that escapes is shown, and the program
// ends. The lock is given back only after the data module has written the
// settings, so that an instance started right away reads them complete.
// Returns the process's exit code, 0 in every case.
int RunKR5(const std::function<void()>& messageLoop);
