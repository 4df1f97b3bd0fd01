#pragma once

#include "krdll/boards/context/Dll_Command.h"

// KrShutdown's command: the worker recognises it and ends after its pass,
// closing every board before the caller is released.
class Dll_Shutdown : public Dll_Command {
public:
  void execute() override;
};
