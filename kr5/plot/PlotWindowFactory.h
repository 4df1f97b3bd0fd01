#pragma once

class QWidget;
class Session;
class TFormPlot;
struct TPlotEnvironment;
struct TPlotInfo;

// Creates a plot window for the record (its ChannelCount and DataType set;
// the record must outlive the window) in the plot type asked (a number of
// the plot-type table; a plot of hardware histogram data stays in a type
// drawn over codes). With destinationChannel 1 .. 4 that channel is selected
// as the signal destination at once (its raw-data input linked to the data
// link's source output, as TFormPlot::Connect does), so the next block sent
// through the data link reaches it; 0 leaves the choice to the routing. The
// window is a plain widget to be placed in a dock widget named by its
// DockingKey().
TFormPlot* CreatePlotWindow(Session& session, TPlotInfo* info, int plotType, const TPlotEnvironment& environment,
                            QWidget* parent = nullptr, int destinationChannel = 0);
