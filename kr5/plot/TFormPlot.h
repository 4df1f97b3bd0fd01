#pragma once

#include "kr5/channelmodel/TFFTControlSettings.h"
#include "kr5/channelmodel/TPlotEnvironment.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/plot/TPlotTypeView.h"
#include "platform/dataflow/SampleStage.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <string_view>
#include <vector>

class CommandBar;
class QAction;
class QMenu;
class QTabWidget;
class QToolBar;
class Session;
class TFormPlotChannel;
class TFormPlotChannelsPanel;
class TFormPlotReadoutsPanel;
class TMyCodeSiteObject;
class PlotAnnotationTool;
class PlotAppearanceTool;
class PlotAreaTool;
class PlotFileTool;
class PlotPointerTool;
class PlotPrintTool;
class PlotReadoutTool;
class PlotTool;
class PlotZoomTool;
struct AnnotationInfo;
struct PlotPointerEvent;
struct TPlotInfo;
namespace kr {
class PlotSurface;
class RealBuffer;
} // namespace kr

// One plot window: a plot surface showing up to four channels in one of the
// six plot types of the plot-type table, a tool bar of the plot types and
// commands, and a tool tab holding the channels panel. The window keeps the
// layout, the channels and the docking; its tools (the plot tool list:
// zoom, pointer, readout box, annotations, FFT areas, print, file,
// appearance) do the rest, and its commands are the plot command table's
// rows. A plain widget: the main window puts it into a dock widget whose
// object name is DockingKey().
//
// The window's channels take their blocks from the data link's source
// output: Connect(n) makes channel n the destination. The channels reach the
// window as TPlotWindowServices (Services()).
class TFormPlot : public QWidget, private TPlotWindowServices {
  Q_OBJECT

public:
  // readouts: the readout set the channels feed; a plain one when none is given.
  TFormPlot(QWidget* owner, Session& session, TPlotInfo* plotInfo, const TPlotEnvironment& environment,
            std::unique_ptr<TPlotReadouts> readouts = nullptr);
  ~TFormPlot() override;

  // The docking key of the n-th plot window of the run (from 1).
  static QString DockingKeyFor(int plotNumber);
  QString DockingKey() const { return DockingKeyFor(PlotContext.PlotNumber); }

  // Plot type: a type's action switches the window, keeping each type's
  // axes for its next entry.
  void ExecuteModeAction(int mode);
  void SetPlotType(int plotType);
  void SetPlotDataType();

  // The keys pressed on the plot: the tools take theirs, the window picks
  // channels; key is 0 afterwards when a command consumed it.
  void PlotKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

  // Channels and source.
  void Connect(int channelNumber);
  void Disconnect();
  // Makes the window's links to the data link's output match the number of
  // channels acquired together: one feeds the active channel, more feed the
  // multi-channel splitter, which hands each channel its block.
  void CheckMultipleChannelMode();
  void SetFFTAveraging(bool on);
  void ClearPlot();
  void SetPlotNames();
  void UpdateCaption();
  TFormPlotChannel* GetActiveChannel() const override { return ActiveChannel; }

  // The window's own commands on its channels.
  void ActionReimportChannelDataExecute(QAction* sender);
  void ActionSendToDACExecute();
  void ActionClearChannelsExecute();

  // The plot data file (the file tool's).
  bool Save(const QString& fileName);
  bool Load(const QString& fileName);

  // The window's, its channels' and its readouts' way to the top.
  Session& AppSession() const { return session_; }
  // A command's action by its id, a popup menu by its id; null for none.
  QAction* Action(std::string_view id) const;
  QMenu* Menu(std::string_view id) const;
  // The tools of the plot tool list.
  PlotZoomTool& Zoom() const;
  PlotPointerTool& Pointer() const;
  PlotReadoutTool& ReadoutBox() const;
  PlotAnnotationTool& UserAnnotations() const;
  PlotAreaTool& ExclusionAreas() const;
  PlotAreaTool& InclusionAreas() const;
  PlotPrintTool& Printing() const;
  PlotFileTool& File() const;
  PlotAppearanceTool& Appearance() const;
  // The window as its channels, readouts and overlays see it.
  TPlotWindowServices& Services() { return *this; }

  TPlotInfo* PlotInfo;
  TPlotEnvironment Environment;
  TPlotContext PlotContext;
  int PlotType;
  // Each type's axes as last shown, by type number.
  std::array<TPlotTypeView, 7> TypeViews{};
  std::vector<TFormPlotChannel*> Channels;
  TFormPlotChannel* ActiveChannel = nullptr;
  std::vector<AnnotationInfo*> Annotations;
  AnnotationInfo* InsufficientCodesAnnotation = nullptr;
  TFormPlotChannelsPanel* ChannelsPanel = nullptr;
  std::unique_ptr<TPlotReadouts> Readouts;
  QString PlotFileName;
  QString PlotName;
  bool Initialised = false;
  bool NotifyPlotDestroyed = true;
  bool PlotModified = false;
  bool LoadedFromFile = false;
  int PlotPointCount = 0;
  int AnnotationBackgroundStyle = 1;
  bool FFTAveraging = false;
  kr::PlotSurface* Plot = nullptr;
  QToolBar* ToolBar = nullptr;
  QTabWidget* AdvToolPanelTabControls = nullptr;
  // The multi-channel splitter the data link feeds.
  kr::SampleStage SLGenericRealMultiChannel;

signals:
  // The window's "Close Plot" command: the main window closes its dock.
  void closeRequested();

private:
  // TPlotWindowServices.
  void SetActiveChannel(TFormPlotChannel* channel) override;
  void ChannelCodeSufficiency(TFormPlotChannel* channel) override;
  void ChannelDataChanged(TFormPlotChannel* channel) override;
  void ChannelNamesChanged() override;
  void ChannelColorChanged(TFormPlotChannel* channel) override;
  void SetHistogramButtonEnabled(bool enabled) override;
  int GetdBUnits() const override { return PlotContext.dBUnits; }
  void SetdBUnits(int dbfs) override;
  void FitXAxisToData() override;
  void ReadoutChanged() override;
  void SetExclusionControlState() override;
  void SetInclusionControlState() override;
  int PlotNumber() const override { return PlotContext.PlotNumber; }

  template <class Tool> Tool& tool(int nth = 0) const;
  void SetAnnotationBackgroundStyle(int style);
  void buildForm();
  void buildTools();
  void bindSurface();
  void buildChannelDataSinks();
  void buildReimportEntries();
  void addReadoutForms();
  AnnotationInfo* addReadoutAnnotation(const char* name, int layer, int penWidth, bool movable);
  void forEachTool(void (PlotTool::*handler)(const PlotPointerEvent&), const PlotPointerEvent& pointer);
  void setDataActionsEnabled(bool hasPoints);
  void checkPlotTypeAction();
  void setModeLabelFormats(int mode);
  // The axes' titles for the plot type, the FFT's X units and the dB reference.
  void setAxisTitles();
  void setFFTActions(bool enable);
  void plotXAxisCustomizeLabel(QString& label);
  void clearChannelData();
  void channelFileChanged();
  void hardwareChangedCallback();
  TFormPlotChannel* channelNumbered(int number) const;
  // The splitter's data handler: block k of the N equal blocks goes to
  // channel k, framed by a start at the source's rate and a stop.
  void multiChannelData(const kr::RealBuffer& buffer, bool& sendOutput);

  Session& session_;
  TMyCodeSiteObject* Logger = nullptr;
  std::vector<bool> InsufficientCodes;
  std::unique_ptr<CommandBar> commands_;
  std::vector<std::unique_ptr<PlotTool>> tools_;
  std::vector<QAction*> ReimportActions;
  // The readouts tab: the readout form of the plot type.
  TFormPlotReadoutsPanel* ReadoutsPanel = nullptr;
  // One sink per channel, in channel order, feeding that channel's raw-data
  // input from the multi-channel splitter.
  std::vector<std::unique_ptr<kr::SampleStage>> ChannelDataSinks;
  // The FFT settings of a window given a plain readout set, without forms.
  TFFTControlSettings plainFFTControls_;
  // The statistics logs' flag when the program gives none.
  bool fftStatsLogged_ = false;
};
