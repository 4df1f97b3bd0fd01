#pragma once

#include "krdll/api/krdll_defs.h"

#include <QEvent>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

// What the board manager needs of the windows around it. The main window
// fills it when it creates the board manager; a member left empty does
// nothing, except where a default is named.
struct THardwareHost {
  // The message window: shows text for displayTimeMs (0: until the next
  // text; an empty text hides the window).
  std::function<void(const QString& text, int displayTimeMs)> SetMessage;
  // Runs the main window's acquire-stop action and releases the
  // continuous-acquire buttons of the main window and the signal control
  // panel.
  std::function<void()> StopContinuousCapture;
  // Posts a message to the message target without waiting (the data
  // module's PostToMessageTarget); called on the board library's worker
  // thread. Without it, library events are queued but never handled.
  std::function<bool(QEvent::Type message)> PostToMessageTarget;
  // Shows a dialog modally. Default: UiServices::ShowModal.
  std::function<void(QDialog& dialog)> ShowModal;
  // The owner of the hardware error dialog (the main window).
  QWidget* DialogOwner = nullptr;
  // The hardware sampling rate a captured block is sent with (the data
  // link's, which heeds the user's override). Default: the captured
  // channel's ClockFrequency.
  std::function<double()> HWSamplingRate;
  // The register window's GUI-change callback, installed by every scan.
  KrGuiChangeCallback GUIChangeCallback = nullptr;
};
