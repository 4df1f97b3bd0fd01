#pragma once

#include <QWidget>

#include <functional>

class QAction;
class QToolButton;
class Session;
class TFormRoutingPanel;
class TFormRoutingUnit;
class TMyCodeSiteObject;
struct TPlotInfo;
struct TSignalSourceState;

// "Signal Control Panel": the acquisition and plot-creation commands above
// the routing panel. Its commands ask the main window through the session;
// by itself it only keeps the acquire button consistent (it becomes the stop
// button while a continuous acquisition runs) and enables the acquire
// commands when there is a plot to acquire into and a source to acquire from.
class TFormSignalControlPanel : public QWidget {
public:
  // enabledGenerators: how many generators are enabled now. source and
  // session outlive the panel.
  TFormSignalControlPanel(const TSignalSourceState& source, Session& session, std::function<int()> enabledGenerators,
                          QWidget* parent = nullptr);
  ~TFormSignalControlPanel() override;
  TFormSignalControlPanel(const TFormSignalControlPanel&) = delete;
  TFormSignalControlPanel& operator=(const TFormSignalControlPanel&) = delete;

  // The plot's routing row, which the caller keeps in the plot's record.
  TFormRoutingUnit* AddPlot(TPlotInfo* plot);
  void RemovePlot(TPlotInfo* plot);

  void ActionAcquireExecute();
  void ActionAcquireStopExecute();
  void ActionContinuousAcquisitionExecute();
  // The acquire button shows the acquire command again (a run ended).
  void ShowAcquireCommand();

  TFormRoutingPanel* RoutingPanel;
  QAction* ActionAcquire;
  QAction* ActionAcquireStop;
  QAction* ActionContinuousAcquisition;
  QAction* ActionLoadPlot;
  QAction* ActionNewTimeDomain;
  QAction* ActionNewHistogram;
  QToolButton* AdvGlowButtonAcquire;
  QToolButton* AdvGlowButtonAcquireContinuous;

private:
  QAction* addAction(const QString& caption, const QString& hint, int icon);

  const TSignalSourceState& source_;
  Session& session_;
  std::function<int()> enabledGenerators_;
  TMyCodeSiteObject* Logger = nullptr;
};
