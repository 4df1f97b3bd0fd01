#pragma once

#include "platform/sys/NamedMutex.h"

#include <memory>

// The name of KR5's single-instance lock.
inline constexpr char SingleInstanceMutexName[] = "Kestrion5.Mutex";

// Takes the single-instance lock. Returns it held, or null when the program
// must not go on: another instance holds it (the user is told to use that
// one), or the lock could not be made at all (the user is told why).
std::unique_ptr<kr::NamedMutex> CheckSingleInstance();
