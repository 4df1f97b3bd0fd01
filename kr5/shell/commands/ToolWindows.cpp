/*
 * Opens the tool windows of the main window and fills the Tools menu with the user's external
 * tools. The EEPROM editor and the hardware access panel are made on demand as children of the
 * main window and found again by type, so no pointer to them is stored here. Both are handed
 * references to the hardware and the board library, which is why Close has to delete them before
 * that library shuts down.
 */
#include "kr5/shell/commands/ToolWindows.h"

#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/core/Command.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/UiServices.h"
#include "kr5/readouts/TFormHarmonicMap.h"
#include "kr5/shell/ProgramEntry.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TExternalTools.h"
#include "kr5/shell/commands/MainCommands.h"
#include "kr5/shell/forms/MainPlots.h"
#include "kr5/shell/forms/TFormMain.h"
#include "kr5/shell/forms/TFormMessage.h"
#include "kr5/tools/TFormEEPROMEditor.h"
#include "kr5/tools/TFormHardwareAccessPanel.h"

#include <QAction>
#include <QMenu>

#include <exception>
#include <memory>

namespace {

// Gives null while the window has no such child, which callers take as not made yet.
template <typename Window> Window* made(QWidget& window) {
  return window.findChild<Window*>(QString(), Qt::FindDirectChildrenOnly);
}

TFormHardwareAccessPanel* makeHardwareAccessPanel(QWidget& window) {
  TAppPersistence& p = *Data->Persistence;
  THardwareAccessHost host;
  host.ShowMessage = [](const QString& text) {
    if (Data && Data->MessageForm)
      Data->MessageForm->SetMessage(text);
  };
  // Holding the window by reference works because the panel is its child and goes no later than it
  // does. Data and its message form are tested at each call, since they may be gone by then.
  host.ShowAlert = [&window](const QString& text) {
    if (Data && Data->MessageForm)
      Data->MessageForm->ShowAlert(text, &window);
  };
  return new TFormHardwareAccessPanel(&window, *Data->Hardware, *KR5DLL,
                                      {p.DEBUGAddress, p.DEBUGAddressWidth, p.DEBUGDataWidth, p.DEBUGAddressType,
                                       p.DEBUGSPIDeviceID, p.DEBUGI2CDeviceID, p.FPGAImagePath},
                                      std::move(host));
}

} // namespace

namespace ToolWindows {

bool EEPROMEditorOffered() { return Data->Persistence && Data->Persistence->EEPROMEditor && Data->Hardware && KR5DLL; }

bool HardwareAccessPanelOffered() {
  return Data->Persistence && Data->Persistence->DEBUGEditor && Data->Hardware && KR5DLL;
}

void EEPROMEditor(const CommandContext& context) {
  const TMethodLog log(MainWindowOf(context).Logger, "ActionEEPROMEditorExecute");
  TFormEEPROMEditor* editor = made<TFormEEPROMEditor>(context.window);
  // The offer is tested only before making an editor, where the null checks protect the
  // dereferences below; one already made opens again without it.
  if (!editor && EEPROMEditorOffered())
    editor = new TFormEEPROMEditor(&context.window, *Data->Hardware, *KR5DLL,
                                   {Data->DataDumpPath, Data->EEPROMPath, Data->Persistence->EEPROMFillValue});
  if (editor)
    UiServices::Current().ShowModal(*editor);
}

void HardwareAccessPanel(const CommandContext& context) {
  const TMethodLog log(MainWindowOf(context).Logger, "ActionHardwareAccessPanelExecute");
  TFormHardwareAccessPanel* panel = made<TFormHardwareAccessPanel>(context.window);
  if (!panel && HardwareAccessPanelOffered())
    panel = makeHardwareAccessPanel(context.window);
  if (panel)
    UiServices::Current().ShowModal(*panel);
}

void HarmonicMap(const CommandContext& context) {
  const TMethodLog log(MainWindowOf(context).Logger, "ActionHarmonicMapExecute");
  if (!FormHarmonicMap)
    return;
  FormHarmonicMap->show();
  // show() does nothing for a window already visible, so it is also raised and activated to come
  // out from behind others.
  FormHarmonicMap->raise();
  FormHarmonicMap->activateWindow();
}

void HardwareChanged(QWidget& window) {
  if (TFormEEPROMEditor* editor = made<TFormEEPROMEditor>(window))
    editor->UpdateDisplay();
}

void Close(QWidget& window) {
  // Deleting null is harmless, and a deleted child leaves its parent's list, so the window will
  // not delete it again.
  delete made<TFormHardwareAccessPanel>(window);
  delete made<TFormEEPROMEditor>(window);
}

void FillExternalTools(QMenu& menu, const CommandContext& context) {
  QWidget* const window = &context.window;
  // Each entry's handler shares ownership of the tools, which therefore outlive this function and
  // go with the last connection. The active plot is looked up whenever it is asked for, so it is
  // the current one, or null without a MainPlots child.
  const auto tools = std::make_shared<TExternalTools>(
      [window] {
        const auto* plots = window->findChild<MainPlots*>();
        return plots ? plots->GetActivePlot() : nullptr;
      },
      Data->ConfigPath);
  for (int index = 0; index < tools->ToolCount; ++index) {
    QAction* entry = menu.addAction(tools->GetTitle(index));
    QObject::connect(entry, &QAction::triggered, &menu, [tools, index] {
      // A fault of the tool's run is shown here: it must not cross the
      // menu's event dispatch.
      try {
        tools->Execute(index);
      } catch (const std::exception& e) {
        UiServices::Current().MessageBox(QString::fromStdString(e.what()), ApplicationTitle, UiServices::mkError,
                                         UiServices::mbOK);
      }
    });
  }
}

} // namespace ToolWindows
