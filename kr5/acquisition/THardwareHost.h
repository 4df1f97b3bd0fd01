#pragma once

#include "krdll/api/krdll_defs.h"

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QTabBar;
class QWidget;
class TRegisterTabPage;
struct TDUTInfo;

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
  // Builds one register tab page of a DUT (board handle, DUT index, tab
  // index, level, caption, tags, the DUT record). The register panels sit
  // above the board manager, so the shell lends their constructor here;
  // left empty, a scan checks the enumerations but builds no tabs.
  std::function<std::unique_ptr<TRegisterTabPage>(int, int, int, int, const QString&, const QString&, TDUTInfo&)>
      CreateRegisterTab;
  // The panel a DUT's register tab set is shown on, or none.
  QWidget* RegisterPanel = nullptr;
  // Takes a DUT's new register tab set before its tabs are built (the
  // register window sets it up and follows its tab changes).
  std::function<void(QTabBar& tabSet)> RegisterTabSetCreated;
  // The Registers panel's caption when the board manager is made, shown
  // again for a DUT whose registers have no title; SetRegistersCaption
  // shows a caption on that panel.
  QString RegistersCaption;
  std::function<void(const QString& caption)> SetRegistersCaption;
};
