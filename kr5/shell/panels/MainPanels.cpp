/*
 * Holds the table of the main window's panels together with the factories that build them. A
 * factory takes what its panel needs from the shared Data, creates the widget and connects it to
 * the session's signals. The signal source and signal control factories also publish their widgets
 * through Data, and clear those pointers again when the panel is destroyed. Data with its session,
 * data link and generator info must be in place before the factories run, though not when the
 * table itself is built.
 */
#include "kr5/shell/panels/MainPanels.h"

#include "kr5/acquisition/TDUTInfo.h"
#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/core/Session.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/registers/TFormRegisterInterface.h"
#include "kr5/routing/TFormRoutingPanel.h"
#include "kr5/routing/TFormSignalControlPanel.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/forms/TFormMain.h"
#include "kr5/shell/forms/TToolPanel.h"
#include "kr5/shell/forms/TToolPanelStrip.h"
#include "kr5/shell/panels/TFormSigSrcPanel.h"
#include "kr5/siggen/TFormSigGenPanel.h"

#include <QAction>

// clang-format off
const std::vector<Panel>& MainPanels() {
  // Built once, at the first call, and valid until the program ends. The lambdas capture nothing,
  // which is what lets them convert to the plain function pointer in Panel; a factory that needs
  // state has to reach it through the window or Data.
  static const std::vector<Panel> panels{
      // Before the first scan, which builds every DUT's register tabs into
      // it; it follows every hardware change and the capture panel's wishes.
      {"FormRegisterInterface", "FormRegisterInterface", "Registers",
       [](TFormMain& w) -> QWidget* {
         // Without the DLL there are no registers to show, and a register window that already
         // exists is not made twice.
         if (!KR5DLL || FormRegisterInterface)
           return nullptr;
         TRegisterWindowSettings settings;
         settings.Api = KR5DLL;
         settings.Files = {Data->ConfigPath, Data->SoftwareVersion};
         if (Data->Persistence) {
           settings.DEBUGEditor = Data->Persistence->DEBUGEditor;
           settings.EEPROMEditor = Data->Persistence->EEPROMEditor;
         }
         // The tabs go on a rescan: their open panel rolls in, unpinned.
         settings.RegisterTabDestroyed = [&w] {
           // ClosePanel closes whichever panel is open, so the callback leaves the strip alone
           // unless the registers panel is the open one. It holds the window by reference and must
           // not be called after the window is gone.
           if (w.AdvToolPanelTabControls->OpenedPanel() != w.AdvToolPanelRegistersPanel)
             return;
           w.AdvToolPanelTabControls->SetPinned(false);
           w.AdvToolPanelTabControls->ClosePanel();
         };
         auto* const registers = new TFormRegisterInterface(settings);
         const Session* session = Data->AppSession;
         // The register window is the receiver of all three connections, so Qt drops them when it
         // is destroyed.
         QObject::connect(session, &Session::hardwareChanged, registers, &TFormRegisterInterface::Refresh);
         QObject::connect(session, &Session::registersRefreshRequested, registers, &TFormRegisterInterface::Refresh);
         QObject::connect(session, &Session::defaultRegistersRequested, registers,
                          [registers](TDUTInfo*) { registers->WriteDefaultRegisters(); });
         return registers;
       },
       true},
      {"FormSigSrcPanel", "Signal Source", "Signal Sources",
       [](TFormMain& w) -> QWidget* {
         // The panel gets the address of the persisted buffer count, or null when there is no
         // persistence object.
         auto* const adc = new TFormADCPanel(
             Data->Hardware, *Data->AppSession,
             {Data->DataLink, Data->FreqUnits, Data->Persistence ? &Data->Persistence->AverageBufferCount : nullptr},
             w.ADCPanelHost());
         Data->ADCPanel = adc;
         // Both functions look Data up at each call, so a folder changed later is seen, and a call
         // after Data is gone yields an empty folder or does nothing.
         TFormSigGenPanel::Folders folders{[] { return Data ? Data->SigGenPath : QString(); },
                                           [](const QString& folder) {
                                             if (Data)
                                               Data->SetSigGenPath(folder);
                                           },
                                           Data->DataPath};
         auto* const generators =
             new TFormSigGenPanel(*Data->SigGenInfo, Data->FreqUnits, *Data->DataLink,
                                  Data->DataLink->SLGenericReal.Input(), *Data->AppSession, std::move(folders));
         // The signal control panel counts the enabled generators through this pointer.
         Data->SigGenInfo->Panel = generators;
         auto* const panel = new TFormSigSrcPanel(adc, generators, Data->Hardware, *Data->DataLink, *Data->AppSession);
         Data->SigSrcPanel = panel;
         // By the time destroyed arrives only the QObject part of the panel is left, so the
         // pointer is compared and never followed. The comparison keeps a newer panel's pointers
         // from being cleared by the end of an older one. The capture and generator panels are
         // children of this panel and go with it, hence all three pointers are reset together.
         QObject::connect(panel, &QObject::destroyed, Data->AppSession, [panel] {
           if (Data && Data->SigSrcPanel == panel) {
             Data->SigSrcPanel = nullptr;
             Data->ADCPanel = nullptr;
             Data->SigGenInfo->Panel = nullptr;
           }
         });
         return panel;
       }},
      {"FormSignalControlPanel", "Signal Control Panel", "Signal Control",
       [](TFormMain& w) -> QWidget* {
         // Looked up at each call, because the generator panel can come and go; without one the
         // count is 0.
         auto* const panel = new TFormSignalControlPanel(*Data->DataLink, *Data->AppSession, [] {
           return Data && Data->SigGenInfo->Panel ? Data->SigGenInfo->Panel->GetEnabledSGCount() : 0;
         });
         Data->SignalControlPanel = panel;
         Data->RoutingPanel = panel->RoutingPanel;
         QObject::connect(w.Commands().action("ContinuousAcquisition"), &QAction::toggled, panel->ActionContinuousAcquisition,
                          &QAction::setChecked);
         // A new source or channel may change how many channels arrive together.
         QObject::connect(Data->AppSession, &Session::hardwareChanged, panel,
                          [panel] { panel->RoutingPanel->CheckMultipleChannelMode(); });
         // Qt runs slots in the order they were connected. With the panels made in table order,
         // the signal source panel has already stored the new source in the data link when this
         // check runs.
         QObject::connect(Data->AppSession, &Session::signalSourceChanged, panel,
                          [panel] { panel->RoutingPanel->CheckMultipleChannelMode(); });
         // Same guard as for the signal source panel: only the panel still published clears the
         // pointers. The routing panel belongs to this one, so both are reset.
         QObject::connect(panel, &QObject::destroyed, Data->AppSession, [panel] {
           if (Data && Data->SignalControlPanel == panel) {
             Data->SignalControlPanel = nullptr;
             Data->RoutingPanel = nullptr;
           }
         });
         return panel;
       }},
  };
  return panels;
}
// clang-format on
