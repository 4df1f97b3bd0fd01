#pragma once

#include "boardlib/frame/KrExport.h"
#include "boardlib/include/krdll_defs.h"

// The debug-log exports: the host names the log file, then switches the
// modules. Each returns 1.
KR_EXPORT KrBool KrDebugModuleSetOutputFilename(KrString fileName);
KR_EXPORT KrBool KrDebugModuleModifyAll(KrBool on);
