// What every device script shares: the library's script interface and the
// two tables of script objects that the library fills through its create
// texts (active_boards[slot] = <board>_create(), active_duts[slot] =
// <dut>_create(active_boards[slot])). Entry functions take the object as a
// void* and return an Interface_Ret; a board's _create takes nothing and a
// DUT's _create takes its board's object, both returning the new object.
#pragma once

#include "script_dll_interface.h"

extern void* active_boards[MAX_BOARD];
extern void* active_duts[MAX_BOARD * MAX_DUT];
