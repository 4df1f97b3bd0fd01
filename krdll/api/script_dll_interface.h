// The script interface: everything a device script compiles against, in the
// order the library's definition groups build on each other. A script
// includes this one header and nothing else of the project.
#ifndef _SCRIPT_DLL_INTERFACE_H_
#define _SCRIPT_DLL_INTERFACE_H_

#include "cmd_def.h"
#include "cmd_seq_def.h"
#include "fmc_def.h"
#include "interface_id_def.h"
#include "krdll_defs.h"
#include "krdll_private_types.h"
#include "pin_def.h"
#include "rsp_def.h"
#include "script_def.h"
#include "script_dll_functions.h"

#endif
