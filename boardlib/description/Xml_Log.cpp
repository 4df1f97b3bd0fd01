/*
 * Fetches the log's stream anew for each line, under the XML library's module.
 */
#include "boardlib/description/Xml_Log.h"

#include "boardlib/include/krdll_defs.h"
#include "boardlib/log/Debug_Log.h"

Debug_Log_Line xml_log() { return Debug_Log::instance().stream(KR_DEBUG_MODULE_XML_LIB); }
