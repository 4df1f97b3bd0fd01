#pragma once

#include "krdll/api/krdll_defs.h"
#include "krdll/api/krdll_private_types.h"

#include <ostream>

// Multi-line dumps of the library's public and script records for the debug
// log: labelled lines, most indented by five blanks, the last one without a
// line end. The stream's format flags are restored afterwards.
std::ostream& operator<<(std::ostream& out, const KrVersionNumber& version);
std::ostream& operator<<(std::ostream& out, const Kr_Dac_Download_Configuration& configuration);
std::ostream& operator<<(std::ostream& out, const Kr_Dac_Cmd_Data& command);
std::ostream& operator<<(std::ostream& out, const Kr_Capture_Configuration& configuration);
std::ostream& operator<<(std::ostream& out, const KrDUTInfo& info);
std::ostream& operator<<(std::ostream& out, const Kr_Capture_Request& request);
std::ostream& operator<<(std::ostream& out, const Kr_Gui_Tab& tab);
std::ostream& operator<<(std::ostream& out, const Kr_Dll_Event_Param& event);
std::ostream& operator<<(std::ostream& out, const Kr_Priv_Cap_Config& configuration);
std::ostream& operator<<(std::ostream& out, const Kr_Priv_Cap_Req& request);
std::ostream& operator<<(std::ostream& out, const KrControlDefinition& definition);
