#pragma once

#include "krdll/api/krdll_defs.h"

#include <string>

// The board manager's own copy of one library event. The library's texts
// are valid only while its callback runs, so a message box's caption and
// message are copied into the record; the pointers in Param are cleared.
struct TDLLEvent {
  explicit TDLLEvent(const Kr_Dll_Event_Param& event) : Param(event) {
    if (Param.id != KR_DLL_EVENT_MESSAGE_BOX)
      return;
    Kr_Message_Box_Param& box = Param.param.message_box;
    Caption = box.Caption ? box.Caption : "";
    Message = box.Message ? box.Message : "";
    box.Caption = nullptr;
    box.Message = nullptr;
  }

  Kr_Dll_Event_Param Param;
  std::string Caption;
  std::string Message;
};
