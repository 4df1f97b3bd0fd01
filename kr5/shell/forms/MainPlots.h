#pragma once

#include <QObject>
#include <QString>

#include <map>

class QDockWidget;
class QTimer;
class Session;
class TDockingSite;
class TMyCodeSiteObject;
struct TPlotInfo;

// The plots of the main window: each plot window in a dock of the docking
// site, its record in the data module's PlotList, the active one (the dock
// that last had the focus or a click) and the destination of the signal.
// It answers the session's requests for new, loaded and cleared plots.
class MainPlots : public QObject {
  Q_OBJECT
public:
  MainPlots(TDockingSite& site, Session& session, TMyCodeSiteObject* logger);

  // Makes a plot window of the plot data type (0 time domain, 1 hardware
  // histogram), docks it and keeps its record in the data module's
  // PlotList; the first plot becomes the destination of the signal. With a
  // plot data file the window is rebuilt from it; a file that cannot be
  // loaded leaves no window and returns null.
  TPlotInfo* CreateNewPlot(int plotDataType, const QString& plotFile = QString());
  // Plots > Load: a saved plot in a new window.
  void Load();
  // Imports an ASCII data file into the first plot without samples (a new
  // one when there is none), through its first channel's import dialog; a
  // plot made for an import that brought nothing closes again.
  void Import();
  // The end of a plot window: its record leaves the list and is freed, its
  // dock goes. A record not in the list is logged.
  void PlotDestroyed(TPlotInfo* plot);
  // The record of the plot whose dock is the active one, or null.
  TPlotInfo* GetActivePlot() const;
  // The dock of a plot window, or null.
  QDockWidget* DockOf(const TPlotInfo* plot) const;
  QDockWidget* ActiveDock() const { return active_; }
  // A plot's dock became the active one: its plot becomes the destination.
  void ActivateDock(QDockWidget* dock);
  void MakeActivePlotRoutingTarget(bool deselectOthers);
  // The plot becomes the destination of the signal: its active channel (the
  // first when none is active) takes the data link's blocks.
  static void RouteTo(TPlotInfo* plot);
  void ClearAll();
  void SizeEqually();
  // The window's height changed: the plots share it again a moment later.
  void HeightChanged();
  // Floats no more: a floating plot would outlive the closed main window.
  void HideFloating();
  // At the end: every plot goes without calling back.
  void CloseAll();

signals:
  // A plot came (created) or went.
  void listChanged(bool created);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QDockWidget* dockAround(QObject* object) const;

  TDockingSite& site_;
  Session& session_;
  TMyCodeSiteObject* logger_;
  QTimer* resizeTimer_;
  QDockWidget* active_ = nullptr;
  std::map<const TPlotInfo*, QDockWidget*> docks_;
  bool closed_ = false;
};
