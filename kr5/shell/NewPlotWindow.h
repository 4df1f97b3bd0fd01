#pragma once

class QWidget;
class Session;
class TFormPlot;
struct TPlotEnvironment;
struct TPlotInfo;

// The plot windows' view of the program: the data module's data link,
// folders and settings.
TPlotEnvironment PlotEnvironmentFromData();

// Answers the plots', channels' and readouts' news and questions on the
// session from the data module: folders, import settings, alerts, the
// averaging switches and count. Once per session.
void ConnectPlotRequests(Session& session);

// Creates a plot window of the plot type (1 time domain, 2 FFT, 3 histogram,
// 4 INL, 5 DNL, 6 two-tone FFT) for the record, fed by the data module's
// data link at channel destinationChannel (0 for none). The main window puts
// the returned widget into a dock widget named by its DockingKey(), keeps the
// record in the data module's plot list and frees it when the window goes.
TFormPlot* CreateNewPlotWindow(TPlotInfo* info, int plotType, QWidget* parent = nullptr, int destinationChannel = 0);
