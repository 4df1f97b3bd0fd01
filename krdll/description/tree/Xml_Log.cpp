/*
 * Opens a log line filed under the XML library module.
 */
#include "krdll/description/tree/Xml_Log.h"

#include "krdll/api/krdll_defs.h"
#include "krdll/log/Debug_Log.h"

Debug_Log_Line xml_log() { return Debug_Log::instance().stream(KR_DEBUG_MODULE_XML_LIB); }
