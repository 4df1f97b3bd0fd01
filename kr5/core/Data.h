#pragma once

class TData;

// The data module (kr5/shell/TData), which the shell reaches through this
// pointer: set by the data module's constructor, cleared by its destructor,
// null before and after. Defined here, below every subsystem, so that the
// core's own state needs no link to the program's top. A subsystem includes
// nothing of the shell: it is given what it needs of the data module by its
// constructor and reaches the top through the Session.
extern TData* Data;
