#include "kr5/shell/panels/MainPanels.h"

#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/forms/TFormMain.h"

// clang-format off
const std::vector<Panel>& MainPanels() {
  static const std::vector<Panel> panels{
      // Until the signal source panel holds it, the capture panel stands in
      // the tool panel on its own.
      {"FormADCPanel", "ADC Panel", "Signal Sources",
       [](TFormMain& w) -> QWidget* { return new TFormADCPanel(Data->Hardware, w.ADCPanelHost()); }},
  };
  return panels;
}
// clang-format on
