/*
 * Numeric dumps start switched off until something sets this flag.
 */
#include "app/DumpNumericData.h"

bool DumpNumericData = false;
