/*
 * Builds a plot window, then applies the plot type and the channel choice, each only if it fits.
 */
#include "kr5/plot/PlotWindowFactory.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/plot/TFormPlot.h"

TFormPlot* CreatePlotWindow(Session& session, TPlotInfo* info, int plotType, const TPlotEnvironment& environment,
                            QWidget* parent, int destinationChannel) {
  auto* plot = new TFormPlot(parent, session, info, environment);
  const PlotTypeRow* type = FindPlotType(plotType);
  const bool histogramData = info->DataType == 1;
  // A number the table doesn't hold leaves the type the constructor took from DataType.
  if (type && (!histogramData || type->OverCodes()))
    plot->ExecuteModeAction(plotType);
  if (destinationChannel > 0)
    plot->Connect(destinationChannel);
  return plot;
}
