#pragma once

class TData;

// The data module, which every unit of KR5 reaches through this pointer: set
// by the data module's constructor (app/TData), cleared by its destructor,
// null before and after. Defined here, below every subsystem, so that a
// subsystem may read the data module's fields (including kr5/shell/TData.h) without
// linking the program's top.
extern TData* Data;
