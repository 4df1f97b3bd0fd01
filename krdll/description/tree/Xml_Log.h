#pragma once

#include "krdll/log/Debug_Log_Line.h"

// The log stream of the description model (module XML_LIB).
Debug_Log_Line xml_log();
