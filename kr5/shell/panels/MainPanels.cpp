#include "kr5/shell/panels/MainPanels.h"

#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/core/Session.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/forms/TFormMain.h"

// clang-format off
const std::vector<Panel>& MainPanels() {
  static const std::vector<Panel> panels{
      // Until the signal source panel holds it, the capture panel stands in
      // the tool panel on its own.
      {"FormADCPanel", "ADC Panel", "Signal Sources",
       [](TFormMain& w) -> QWidget* {
         auto* const panel = new TFormADCPanel(
             Data->Hardware, *Data->AppSession,
             {Data->DataLink, Data->FreqUnits, Data->Persistence ? &Data->Persistence->AverageBufferCount : nullptr},
             w.ADCPanelHost());
         Data->ADCPanel = panel;
         QObject::connect(panel, &QObject::destroyed, Data->AppSession, [panel] {
           if (Data && Data->ADCPanel == panel)
             Data->ADCPanel = nullptr;
         });
         return panel;
       }},
  };
  return panels;
}
// clang-format on
