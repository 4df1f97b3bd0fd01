#pragma once

#include "kr5/core/CommonUtility.h"

class TMyCodeSiteObject;

// A module logger from the program's logging layer, or null while there is
// none (tests and tools that run a window alone); TMethodLog and the
// channel's own log calls accept null and log nothing.
TMyCodeSiteObject* ObtainModuleLogger(const char* name, const char* displayName, TColor color);
void ReleaseModuleLogger(TMyCodeSiteObject* logger);
