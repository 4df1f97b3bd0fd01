#pragma once

#include "kr5/channels/TFFTControlSettings.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotEnvironment.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/plot/TPlotAxisSettings.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class TFormPlotChannel;
class TFormPlotChannelsPanel;
class TMyCodeSiteObject;
struct AnnotationInfo;
struct TPlotInfo;
namespace kr {
class PlotSurface;
}

// One plot window: a plot surface showing up to four channels in one of six
// plot types (1 time domain, 2 FFT, 3 histogram, 4 INL, 5 DNL, 6 two-tone
// FFT), a toolbar of the plot types, and a tool tab holding the channels
// panel. A plain widget: the main window puts it into a dock widget whose
// object name is DockingKey().
//
// The window's channels take their blocks from the data link's source
// output: Connect(n) makes channel n the destination.
class TFormPlot : public QWidget, public TPlotWindowServices {
public:
  // readouts: the readout set the channels feed; a plain one when none is given.
  TFormPlot(QWidget* owner, TPlotInfo* plotInfo, const TPlotEnvironment& environment,
            std::unique_ptr<TPlotReadouts> readouts = nullptr);
  ~TFormPlot() override;
  TFormPlot(const TFormPlot&) = delete;
  TFormPlot& operator=(const TFormPlot&) = delete;

  // The docking key of the n-th plot window of the run (from 1).
  static QString DockingKeyFor(int plotNumber);
  QString DockingKey() const { return DockingKeyFor(PlotNumber_); }

  // Plot type.
  void SetPlotType(int plotType);
  void SetPlotDataType();
  void ActionTimeDomainExecute();

  // Channels and source.
  void Connect(int channelNumber);
  void Disconnect();
  void SetFFTAveraging(bool on);
  void ClearPlot();
  void SetPlotNames();
  void SetAnnotationBackgroundStyle(int style);
  // Saves every channel that holds samples to its channel file.
  void ActionSavePlotExecute();

  // TPlotWindowServices.
  TFormPlotChannel* GetActiveChannel() const override { return ActiveChannel; }
  void SetActiveChannel(TFormPlotChannel* channel) override;
  void ChannelCodeSufficiency(TFormPlotChannel* channel) override;
  void ChannelDataChanged(TFormPlotChannel* channel) override;
  void ChannelNamesChanged() override;
  void SetHistogramButtonEnabled(bool enabled) override;
  int GetdBUnits() const override { return dBUnits; }
  void SetdBUnits(int units) override;
  void FitXAxisToData() override;
  int PlotNumber() const override { return PlotNumber_; }

  TPlotInfo* PlotInfo;
  TPlotEnvironment Environment;
  TPlotContext PlotContext;
  int PlotType;
  std::array<TPlotAxisSettings, 7> AxisSettings{};
  std::vector<TFormPlotChannel*> Channels;
  TFormPlotChannel* ActiveChannel = nullptr;
  std::vector<AnnotationInfo*> Annotations;
  AnnotationInfo* CursorReadoutAnnotation = nullptr;
  AnnotationInfo* FixedReadoutAnnotation = nullptr;
  AnnotationInfo* InsufficientCodesAnnotation = nullptr;
  QStringList Comment;
  TFormPlotChannelsPanel* ChannelsPanel = nullptr;
  std::unique_ptr<TPlotReadouts> Readouts;
  QString PlotFileName;
  QString PlotName;
  QString PlotImageName;
  bool Initialised = false;
  bool NotifyPlotDestroyed = true;
  bool PlotModified = false;
  bool LoadedFromFile = false;
  std::vector<bool> InsufficientCodes;
  int PlotPointCount = 0;
  double DefaultXAxisSpan = 200.0;
  double DefaultYAxisSpan = 5000.0;
  int AnnotationBackgroundStyle = 1;
  int dBUnits = 1;
  bool FFTAveraging = false;

  kr::PlotSurface* Plot = nullptr;
  QToolBar* ToolBar = nullptr;
  QTabWidget* AdvToolPanelTabControls = nullptr;
  // The "Readouts" tab: the FFT panel, or the two-tone panel in a two-tone plot.
  QStackedWidget* AdvToolPanelReadouts = nullptr;
  QAction* ActionTimeDomain = nullptr;
  QAction* ActionFFT = nullptr;
  QAction* Action2ToneFFT = nullptr;
  QAction* ActionHistogram = nullptr;
  QAction* ActionINL = nullptr;
  QAction* ActionDNL = nullptr;
  QAction* ActionPlotReadouts = nullptr;
  QAction* ActionCursorReadout = nullptr;
  QAction* ActionClearChannels = nullptr;
  QAction* ActionClosePlot = nullptr;

private:
  void buildForm();
  AnnotationInfo* addReadoutAnnotation(const char* name, int layer, int penWidth, bool movable);
  void fitAxes();
  void checkPlotTypeAction();
  void addReadoutForms();

  TMyCodeSiteObject* Logger = nullptr;
  int PlotNumber_ = 0;
  // The FFT settings of a window given a plain readout set, without forms.
  TFFTControlSettings plainFFTControls_;
  // The statistics logs' flag when the program gives none.
  bool fftStatsLogged_ = false;
};
