#include "kr5/shell/panels/MainPanels.h"

#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/core/Session.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/forms/TFormMain.h"
#include "kr5/shell/panels/TFormSigSrcPanel.h"
#include "kr5/siggen/TFormSigGenPanel.h"

// clang-format off
const std::vector<Panel>& MainPanels() {
  static const std::vector<Panel> panels{
      {"FormSigSrcPanel", "Signal Source", "Signal Sources",
       [](TFormMain& w) -> QWidget* {
         auto* const adc = new TFormADCPanel(
             Data->Hardware, *Data->AppSession,
             {Data->DataLink, Data->FreqUnits, Data->Persistence ? &Data->Persistence->AverageBufferCount : nullptr},
             w.ADCPanelHost());
         Data->ADCPanel = adc;
         auto* const generators = new TFormSigGenPanel(*Data->SigGenInfo, Data->FreqUnits, *Data->DataLink,
                                                       Data->DataLink->SLGenericReal.Input(), *Data->AppSession);
         Data->SigGenInfo->Panel = generators;
         auto* const panel = new TFormSigSrcPanel(adc, generators, Data->Hardware, *Data->DataLink, *Data->AppSession);
         Data->SigSrcPanel = panel;
         QObject::connect(panel, &QObject::destroyed, Data->AppSession, [panel] {
           if (Data && Data->SigSrcPanel == panel) {
             Data->SigSrcPanel = nullptr;
             Data->ADCPanel = nullptr;
             Data->SigGenInfo->Panel = nullptr;
           }
         });
         return panel;
       }},
  };
  return panels;
}
// clang-format on
