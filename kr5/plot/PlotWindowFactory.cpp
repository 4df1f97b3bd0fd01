#include "kr5/plot/PlotWindowFactory.h"

#include "kr5/channels/TPlotInfo.h"
#include "kr5/plot/TFormPlot.h"

TFormPlot* CreatePlotWindow(Session& session, TPlotInfo* info, int plotType, const TPlotEnvironment& environment,
                            QWidget* parent, int destinationChannel) {
  auto* plot = new TFormPlot(parent, session, info, environment);
  const bool histogramData = info->DataType == 1;
  if (plotType >= 1 && plotType <= 6 && (!histogramData || (plotType >= 3 && plotType <= 5)))
    plot->ExecuteModeAction(plotType);
  if (destinationChannel > 0)
    plot->Connect(destinationChannel);
  return plot;
}
