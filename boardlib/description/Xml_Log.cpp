#include "boardlib/description/Xml_Log.h"

#include "boardlib/description/Debug_Log.h"
#include "boardlib/include/krdll_defs.h"

std::ostream& xml_log() { return Debug_Log::instance().stream(KR_DEBUG_MODULE_XML_LIB); }
