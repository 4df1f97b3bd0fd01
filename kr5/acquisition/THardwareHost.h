#pragma once

#include "krdll/api/krdll_defs.h"

#include <functional>

class QDialog;
class QWidget;

// The window services the board manager is built with: modal dialogs and
// their owner, the register window's callback. The main window fills it when it creates the board
// manager; a member left empty does nothing, except where a default is
// named. What the board manager tells the top goes through the Session.
struct THardwareHost {
  // Shows a dialog modally. Default: UiServices::ShowModal.
  std::function<void(QDialog& dialog)> ShowModal;
  // The owner of the hardware error dialog (the main window).
  QWidget* DialogOwner = nullptr;
  // The register window's GUI-change callback, installed by every scan.
  KrGuiChangeCallback GUIChangeCallback = nullptr;
};
