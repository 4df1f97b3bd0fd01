#pragma once

#include "kr5/channels/TFFTControlSettings.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotEnvironment.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/plot/TPlotTypeView.h"
#include "kr5/plot/XScrollRange.h"
#include "platform/dataflow/SampleStage.h"
#include "platform/plot/PlotImageFormat.h"
#include "platform/plot/PlotTypes.h"

#include <QColor>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Session;
class QAction;
class QComboBox;
class QMenu;
class QScrollBar;
class QSlider;
class QTimer;
class TFormPlotReadoutsPanel;
class QTabWidget;
class TFormHistogramReadouts;
class TFormINLDNLReadouts;
class TFormTimeDomainReadouts;
class TPlotReadoutForms;
struct TFFTStatistics;
class QToolBar;
class TPlotGridsPanel;
class TFormPlotChannel;
class TFormPlotChannelsPanel;
class TFormFFTControls;
struct PlotFileAnnotation;
struct PlotFileContent;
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
  // session: the window's, its channels' and its readouts' way to the top.
  TFormPlot(QWidget* owner, Session& session, TPlotInfo* plotInfo, const TPlotEnvironment& environment,
            std::unique_ptr<TPlotReadouts> readouts = nullptr);
  ~TFormPlot() override;
  TFormPlot(const TFormPlot&) = delete;
  TFormPlot& operator=(const TFormPlot&) = delete;

  // The docking key of the n-th plot window of the run (from 1).
  static QString DockingKeyFor(int plotNumber);
  QString DockingKey() const { return DockingKeyFor(PlotNumber_); }

  // Plot type: the six mode actions switch the window, keeping each mode's
  // axes for its next entry.
  void SetPlotType(int plotType);
  void SetPlotDataType();
  void ActionTimeDomainExecute();
  void ActionFFTExecute();
  void Action2ToneFFTExecute();
  void ActionHistogramExecute();
  void ActionINLExecute();
  void ActionDNLExecute();
  // The action of mode 1 .. 6.
  void ExecuteModeAction(int mode);
  // The FFT area menus and the averaging switches follow the mode.
  void SetFFTActions(bool enable);
  // A press in the data view starts a zoom box; the release ends it.
  void PlotMouseDownDataView(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void PlotMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  // Arrows step a zoom slider (the zoom follows TimerSlider); other keys go
  // to PlotKeyDown. False for a sender that is no zoom slider.
  bool VrSliderZoomAxisKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
  void TimerSliderTimer();

  // Plot readout and keys.
  void ReadoutChanged() override;
  void GetBasicFFTReadoutText(QString& text);
  void GetBasic2ToneFFTReadoutText(QString& text);
  void GetTimeDomainReadoutText(TFormTimeDomainReadouts* form, QString& text);
  void GetHistogramReadoutText(TFormHistogramReadouts* form, QString& text);
  void GetINLDNLReadoutText(TFormINLDNLReadouts* form, QString& text);
  void ActionPlotReadoutsExecute();
  // key is 0 afterwards when the command consumed it.
  void PlotKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

  // FFT exclusion and inclusion area commands of the popup menu; each
  // per-channel handler takes its channel from the sending action's data.
  void ActionFFTExclusionAreaAddExecute(QObject* sender);
  void ActionFFTExclusionAreaChannelRemoveExecute(QObject* sender);
  void ActionFFTExclusionAreaChannelShowExecute(QObject* sender);
  void ActionFFTExclusionAreaChannelHideExecute(QObject* sender);
  void ActionFFTExclusionAreaRemoveAllExecute(QObject* sender);
  void ActionFFTExclusionAreaShowAllExecute(QObject* sender);
  void ActionFFTExclusionAreaHideAllExecute(QObject* sender);
  void ActionFFTInclusionAreaAddExecute(QObject* sender);
  void ActionFFTInclusionAreaChannelRemoveExecute(QObject* sender);
  void ActionFFTInclusionAreaChannelShowExecute(QObject* sender);
  void ActionFFTInclusionAreaChannelHideExecute(QObject* sender);
  void ActionFFTInclusionAreaRemoveAllExecute(QObject* sender);
  void ActionFFTInclusionAreaShowAllExecute(QObject* sender);
  void ActionFFTInclusionAreaHideAllExecute(QObject* sender);
  void SetExclusionControlState() override;
  void SetInclusionControlState() override;

  // Channels and source.
  void Connect(int channelNumber);
  void Disconnect();
  // Makes the window's links to the data link's output match the number of
  // channels acquired together: one feeds the active channel, more feed the
  // multi-channel splitter, which hands each channel its block.
  void CheckMultipleChannelMode();
  // The splitter's data handler: block k of the N equal blocks goes to
  // channel k, framed by a start at the source's rate and a stop.
  void SLGenericRealMultiChannelProcessData(const kr::RealBuffer& buffer, bool& sendOutput);
  void SetFFTAveraging(bool on);
  void ClearPlot();
  void ClearChannelData();
  void SetPlotNames();
  void SetAnnotationBackgroundStyle(int style);

  // Plot data file. Save writes the plot and its channels' files, keeping
  // the replaced file as the backup; false, with the failure reported and
  // the plot still modified, when a file could not be written. Load adds a
  // file's settings, channels and annotations to the window.
  bool Save(const QString& fileName);
  bool Load(const QString& fileName);
  // The name with the plot-file extension, and its backup's name.
  static QString PlotDataFileName(const QString& fileName);
  static QString PlotBackupFileName(const QString& fileName);
  void ActionSavePlotExecute();
  void ActionLoadPlotExecute();
  void ActionSaveImageEMFExecute();
  void ActionSaveImageJPGExecute();
  void ActionSaveImagePNGExecute();
  void ActionSaveImageBitmapExecute();

  // User annotations.
  void ActionAnnotationAddExecute();
  void ActionAnnotationEditExecute();
  void ActionAnnotationDeleteExecute();
  void OnAnnotationClick(int index);
  void OnAnnotationPopupMenu(int index);
  int LastSelectedAnnotation = -1;

  // Zoom and data extent.
  void GetRunningChannelValues();
  void UpdateZoomTables();
  void SetXAxisZoomSliderPosition(double factor);
  void SetYAxisZoomSliderPosition(double factor);
  void SetZoomSliderPosition(QSlider* slider, int position);
  void YAxisZoomToFit();
  void SetXAxisPrecision(double span);
  void SetYAxisPrecision(double span);
  void SetScrollBarParameters();
  void SetScrollBarXAxis(double xMin);
  void ActionXAxisZoomToFitExecute();
  void ActionYAxisZoomToFitExecute();
  void ActionResetYAxisZoomExecute();
  void ActionResetXAxisZoomExecute();
  void ActionResetZoomExecute();
  void VrSliderZoomXAxisChange();
  void VrSliderZoomYAxisChange();
  void PlotXAxisSpanChange(double span);
  void PlotYAxisSpanChange(double span);

  // Channel commands and X scrolling.
  void ActionReimportChannelDataExecute(QAction* sender);
  void ActionSendToDACExecute();
  void ActionCopyToClipboardExecute();
  void ActionClearChannelsExecute();
  void ActionYFullScaleExecute();
  void ChannelFileChanged();
  void ScrollBarXAxisScroll(int position);
  void PlotXAxisMinChange(double xMin);
  void AdvEditXAxisSpanExit();
  void HardwareChangedCallback();

  // Appearance (the "Grids" panel); printing calls the colour handlers.
  void AdvOfficeColorSelectorMajorGridSelectColor(TColor color);
  void AdvOfficeColorSelectorMinorGridSelectColor(TColor color);
  void AdvOfficeColorSelectorAxisSelectColor(TColor color);
  void AdvOfficeColorSelectorBackgroundStartSelectColor(TColor color);
  void AdvOfficeColorSelectorBackgroundStopSelectColor(TColor color);
  void VrSliderMajorGridChange();
  void VrSliderMinorGridChange();
  void VrSliderAxisChange();
  void VrSliderBackgroundChange();
  void HTMLCheckBoxDisplayAxisClick();
  void HTMLCheckBoxShowBackgroundGradientClick();
  void AdvOfficePenStyleSelectorMajorGridSelect(int index);
  void AdvOfficePenStyleSelectorMinorGridSelect(int index);
  void AdvOfficeComboBoxGradientsChange();
  void AdvGlowButtonAxisResetClick();
  void AdvGlowButtonMajorGridResetClick();
  void AdvGlowButtonMinorGridResetClick();
  void AdvGlowButtonBackgroundResetClick();
  void SetStyleButtonStyle(QComboBox* selector, kr::PlotLineStyle style);

  // Printing, axis labels and full-scale zoom.
  void ActionPrintPlotExecute();
  void PlotBeforePrint();
  void PlotAfterPrint();
  void PlotXAxisCustomizeLabel(int index, double value, QString& label);
  void ZoomYAxisToFullScale();

  // The pointer over the plot (TFormPlotPointer.cpp): the cursor readout,
  // the marks' hover read-outs, dragged and pressed limit lines, and the
  // deferred work of a limit move and a resize. Objects are named by their
  // handles.
  void ActionCursorReadoutExecute();
  void PlotMouseMoveDataView(Qt::KeyboardModifiers shift, int x, int y);
  void PlotMouseMoveAnnotation(kr::PlotHandle annotation, Qt::KeyboardModifiers shift, int x, int y);
  void PlotMouseMoveLimit(kr::PlotHandle limit, Qt::KeyboardModifiers shift, int x, int y);
  void PlotMouseUpDownLimit(kr::PlotHandle limit);
  // A line of a limit dragged to position; with shift the limit's other
  // line moves by as much.
  void PlotLimitLine1PositionChange(kr::PlotHandle limit, double position, bool shift);
  void PlotLimitLine2PositionChange(kr::PlotHandle limit, double position, bool shift);
  void TimerLimitLineMovedTimer();
  void TimerUpdateHarmonicLinesTimer();
  void PlotResize();
  // The channels that hold points hear of a dragged limit line here, once,
  // TimerLimitLineMoved's interval after its last move.
  std::function<void(TFormPlotChannel& channel, kr::PlotHandle limit, double position)> OnChannelLimitMoved;
  QTimer* TimerLimitLineMoved = nullptr;
  QTimer* TimerUpdateHarmonicLines = nullptr;
  kr::PlotHandle MovedLimit = kr::NoPlotHandle;
  double MovedLimitPosition = 0.0;

  // TPlotWindowServices.
  TFormPlotChannel* GetActiveChannel() const override { return ActiveChannel; }
  void SetActiveChannel(TFormPlotChannel* channel) override;
  void ChannelCodeSufficiency(TFormPlotChannel* channel) override;
  void ChannelDataChanged(TFormPlotChannel* channel) override;
  void ChannelNamesChanged() override;
  void SetHistogramButtonEnabled(bool enabled) override;
  int GetdBUnits() const override { return dBUnits; }
  void SetdBUnits(int dbfs) override;
  void FitXAxisToData() override;
  int PlotNumber() const override { return PlotNumber_; }

  Session& AppSession;
  TPlotInfo* PlotInfo;
  TPlotEnvironment Environment;
  TPlotContext PlotContext;
  int PlotType;
  std::array<TPlotTypeView, 7> TypeViews{};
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
  double XIncrement = 1.0;
  double YZoomFactor = 1.0;
  double ActiveChannelMeanY = 0.0;
  int XZoomSteps = 101;
  int YZoomSteps = 101;
  int XSliderCentre = 50;
  int YSliderCentre = 50;
  std::vector<double> XZoomTable;
  std::vector<double> YZoomTable;
  double RunningXMin = 0.0;
  double RunningXMax = 100.0;
  double RunningYMin = 0.0;
  double RunningYMax = 100.0;
  XScrollRange ScrollRange;
  TColor AxisColor = 0;
  TColor BackgroundStartColor = 0;
  TColor BackgroundStopColor = 0;
  TColor MajorGridColor = 0;
  TColor MinorGridColor = 0;
  TColor AxisResetColor = 0;
  TColor BackgroundStartResetColor = 0;
  TColor BackgroundStopResetColor = 0;
  TColor MajorGridResetColor = 0;
  TColor MinorGridResetColor = 0;
  kr::PlotLineStyle MajorGridResetStyle = kr::PlotLineStyle::Solid;
  kr::PlotLineStyle MinorGridResetStyle = kr::PlotLineStyle::Dot;
  int XAxisMajorLength = 7;
  int XAxisMinorLength = 3;
  TColor PrintBackgroundColor = 0xFFFFFF;
  TColor PrintGridColor = 0x808080;
  std::vector<TColor> PrintChannelColors;
  std::vector<TColor> SavedChannelColors;
  int AnnotationBackgroundStyle = 1;
  int dBUnits = 1;
  bool FFTAveraging = false;

  // Multi-channel data: the splitter the data link feeds, and one sink per
  // channel, in channel order, feeding that channel's raw-data input.
  kr::SampleStage SLGenericRealMultiChannel;
  std::vector<std::unique_ptr<kr::SampleStage>> ChannelDataSinks;

  kr::PlotSurface* Plot = nullptr;
  QToolBar* ToolBar = nullptr;
  QTabWidget* AdvToolPanelTabControls = nullptr;
  // The readouts tab: the readout form of the plot type.
  TFormPlotReadoutsPanel* ReadoutsPanel = nullptr;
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
  QAction* ActionResetZoom = nullptr;
  QAction* ActionYFullScale = nullptr;
  QAction* ActionPrintPlot = nullptr;
  QAction* ActionCopyToClipboard = nullptr;
  QAction* ActionSendToDAC = nullptr;
  QAction* ActionResetYAxisZoom = nullptr;
  QAction* ActionResetXAxisZoom = nullptr;
  QAction* ActionYAxisZoomToFit = nullptr;
  QAction* ActionXAxisZoomToFit = nullptr;
  QAction* ActionSavePlot = nullptr;
  QAction* ActionLoadPlot = nullptr;
  QAction* ActionSaveImageEMF = nullptr;
  QAction* ActionSaveImageJPG = nullptr;
  QAction* ActionSaveImagePNG = nullptr;
  QAction* ActionSaveImageBitmap = nullptr;
  QAction* ActionAnnotationAdd = nullptr;
  QAction* ActionAnnotationEdit = nullptr;
  QAction* ActionAnnotationDelete = nullptr;
  QMenu* AdvPopupMenuAnnotation = nullptr;
  std::vector<QAction*> ReimportActions;
  QMenu* PopupMenuReloadImported = nullptr;
  QMenu* AdvPopupMenuPlot = nullptr;
  QWidget* AdvPanelControl = nullptr;
  QSlider* VrSliderZoomYAxis = nullptr;
  QSlider* VrSliderZoomXAxis = nullptr;
  QScrollBar* ScrollBarXAxis = nullptr;
  TPlotGridsPanel* Grids = nullptr;
  QTimer* TimerSlider = nullptr;
  QSlider* KeyZoomSlider = nullptr;
  QMenu* PopupMenuPlotFFTExclusionAreas = nullptr;
  QMenu* PopupMenuPlotFFTInclusionAreas = nullptr;
  std::array<QMenu*, 4> PopupMenuPlotFFTExclusionAreaChannel{};
  std::array<QMenu*, 4> PopupMenuPlotFFTInclusionAreaChannel{};
  // The thirty-eight area actions, named as "ActionFFTExclusionAreaChannel1Add".
  std::vector<QAction*> FFTAreaActions;

private:
  void bindPointer();
  void limitLineMoved(kr::PlotHandle handle, int line, double position, bool shift);
  void buildForm();
  void buildChannelDataSinks();
  void buildZoomBar(QWidget* parent);
  void buildPopupMenu();
  void buildReimportEntries();
  void buildGridsPanel();
  void readAppearance();
  void setDataActionsEnabled(bool hasPoints);
  void rescaleFor(TFormPlotChannel& channel);
  void updateCaption();
  void setPlotXMinSpan(double xMin, double xSpan);
  TFormPlotChannel* channelNumbered(int number) const;
  // The plot's annotations follow a colour change (their pens, fonts or
  // backgrounds).
  void UpdatePlotAnnotationColor(TColor color);
  void UpdateAnnotationFontColor(TColor color);
  void UpdatePlotAnnotationBackGroundColor();
  void applyGridColor(bool major, TColor color);
  void applyAxisColor(TColor color);
  void applyBackground(TColor start, TColor stop);
  void applyGridStyle(bool major, kr::PlotLineStyle style);
  AnnotationInfo* addReadoutAnnotation(const char* name, int layer, int penWidth, bool movable);
  void checkPlotTypeAction();
  QAction* modeAction(int mode) const;
  void setModeLabelFormats(int mode);
  void connectModeHandlers();
  void buildAreaMenus();
  QAction* areaAction(const QString& name) const;
  void areaChannelCommand(bool exclusion, QObject* sender, void (TFormPlotChannel::*operation)());
  void areaAllCommand(bool exclusion, void (TFormPlotChannel::*operation)());
  void setAreaControlState(bool exclusion);
  void updateAreaChannelMenus();
  TPlotReadoutForms* readoutForms() const;
  std::array<const TFFTStatistics*, 4> fftColumns() const;
  void toggleMissingCodes();
  void dumpFFTStats();
  void addReadoutForms();
  void buildFileActions();
  PlotFileContent plotFileContent() const;
  TFormFFTControls* fftControlsForm() const;
  void applyAppearance(const PlotFileContent& content);
  void applyFFTSettings(const PlotFileContent& content);
  void loadChannelFiles(const QStringList& names, const QString& plotFile);
  void addFileAnnotations(const std::vector<PlotFileAnnotation>& annotations);
  void applyLoadedMode(int mode, const PlotFileContent& content);
  void exportImage(kr::PlotImageFormat format, const char* extension, const char* title, const char* filter);

  TMyCodeSiteObject* Logger = nullptr;
  int PlotNumber_ = 0;
  // The screen colours a print replaces: background start and stop, major
  // grid, minor grid, axis; and the channels' traces as shown.
  std::array<TColor, 5> saved_{};
  std::vector<QColor> savedTraceColors_;
  // The FFT settings of a window given a plain readout set, without forms.
  TFFTControlSettings plainFFTControls_;
  // The statistics logs' flag when the program gives none.
  bool fftStatsLogged_ = false;
  // The last position each hover handler saw; none before its first event.
  std::optional<QPoint> annotationMoveAt_;
  std::optional<QPoint> limitMoveAt_;
  // The lines of the limit being dragged where its last event left them.
  kr::PlotHandle draggedLimit_ = kr::NoPlotHandle;
  std::array<double, 2> draggedLines_{};
};
