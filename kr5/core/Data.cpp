/*
 * Holds the one definition of the data module pointer, initially null.
 */
#include "kr5/core/Data.h"

TData* Data = nullptr;
