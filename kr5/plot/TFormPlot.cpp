#include "kr5/plot/TFormPlot.h"

#include "kr5/analysis/readouts/TFormACPRReadouts.h"
#include "kr5/analysis/readouts/TFormFFT2ToneReadouts.h"
#include "kr5/analysis/readouts/TFormFFTControls.h"
#include "kr5/analysis/readouts/TFormFFTReadouts.h"
#include "kr5/analysis/readouts/TPlotReadoutForms.h"
#include "kr5/channels/ModuleLogger.h"
#include "kr5/channels/TChannelDataLink.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TFormPlotChannelsPanel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Plot windows made in this run; each takes the next number.
int PlotWindowCount = 0;

bool isHistogramType(int plotType) { return plotType >= 3 && plotType <= 5; }

} // namespace

QString TFormPlot::DockingKeyFor(int plotNumber) {
  const quint32 first = 0x6E12203Fu + static_cast<quint32>(plotNumber - 1);
  return QStringLiteral("{%1-28F0-48EC-BE76-FD33CF17F17A}").arg(first, 8, 16, QLatin1Char('0')).toUpper();
}

TFormPlot::TFormPlot(QWidget* owner, TPlotInfo* plotInfo, const TPlotEnvironment& environment,
                     std::unique_ptr<TPlotReadouts> readouts)
    : QWidget(owner), PlotInfo(plotInfo), Environment(environment), PlotType(plotInfo->DataType == 1 ? 3 : 1),
      Readouts(std::move(readouts)) {
  Logger = ObtainModuleLogger("TFormPlot", "Plot Module", 0x57B12A);
  const TMethodLog log(Logger, "TFormPlot constructor");
  PlotNumber_ = ++PlotWindowCount;
  PlotInfo->Plot = this;
  buildForm();
  InsufficientCodes.assign(static_cast<std::size_t>(std::max(PlotInfo->ChannelCount, 0)), false);

  PlotContext.Plot = Plot;
  PlotContext.Annotations = &Annotations;
  PlotContext.Channels = &Channels;
  PlotContext.Window = this;
  PlotContext.Environment = &Environment;
  PlotContext.DataType = PlotInfo->DataType;
  PlotContext.PlotType = PlotType;
  PlotContext.FFTControls = &plainFFTControls_;
  if (!Readouts)
    addReadoutForms();
  PlotContext.Readouts = Readouts.get();

  ChannelsPanel = new TFormPlotChannelsPanel(nullptr, &PlotContext, PlotInfo);
  // The channels stay the first tab, in front, as before the FFT panels came.
  AdvToolPanelTabControls->insertTab(0, ChannelsPanel, QStringLiteral("Channels"));
  AdvToolPanelTabControls->setCurrentIndex(0);
  ActiveChannel = Channels.empty() ? nullptr : Channels.front();

  SetPlotNames();
  SetPlotDataType();
  CursorReadoutAnnotation = addReadoutAnnotation("CursorReadoutAnnotation", 113, 1, false);
  FixedReadoutAnnotation = addReadoutAnnotation("FixedReadoutAnnotation", 109, 2, true);
  FixedReadoutAnnotation->Annotation->SetPosition(5.0, 95.0);
  InsufficientCodesAnnotation = addReadoutAnnotation("InsufficientCodesAnnotation", 115, 2, true);
  InsufficientCodesAnnotation->Annotation->SetPosition(3.0, 97.0);
  SetAnnotationBackgroundStyle(AnnotationBackgroundStyle);
  ChannelDataChanged(nullptr);

  for (std::size_t type = 0; type < AxisSettings.size(); ++type) {
    TPlotAxisSettings& settings = AxisSettings[type];
    settings.XMin = Plot->XAxis().Min();
    settings.XSpan = Plot->XAxis().Span();
    settings.YMin = Plot->YAxis().Min();
    settings.YSpan = Plot->YAxis().Span();
    settings.RescaleOnEntry = type != 1;
  }
  Initialised = true;
}

TFormPlot::~TFormPlot() {
  {
    const TMethodLog log(Logger, "TFormPlot destructor");
    if (NotifyPlotDestroyed && Environment.PlotDestroyed) {
      // The main window frees the window's dock in its handler: the window,
      // already on its way out, leaves the dock first so it is not freed twice.
      setParent(nullptr);
      Environment.PlotDestroyed(PlotInfo);
    }
    for (const TFormPlotChannel* channel : Channels)
      if (channel && channel->Model.Modified)
        PlotModified = true;
    if (PlotModified && LoadedFromFile &&
        UiServices::Current().MessageBox(QStringLiteral("You have not saved this plot. Would you like to?"), QString(),
                                         UiServices::mkWarning,
                                         UiServices::mbYes | UiServices::mbNo) == UiServices::mbYes)
      ActionSavePlotExecute();
    // The channels leave the plot surface before it goes: each takes its
    // own trace and read-outs with it.
    delete ChannelsPanel;
    ChannelsPanel = nullptr;
    Channels.clear();
    ActiveChannel = nullptr;
    for (AnnotationInfo* info : Annotations) {
      const int index = Plot->IndexOfAnnotation(info->Annotation->Handle());
      if (index >= 0)
        Plot->DeleteAnnotation(index);
      delete info;
    }
    Annotations.clear();
    Plot->DeleteAllLimits();
  }
  ReleaseModuleLogger(Logger);
}

void TFormPlot::buildForm() {
  setWindowFlags(Qt::FramelessWindowHint);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  AdvToolPanelTabControls = new QTabWidget(this);
  AdvToolPanelTabControls->setTabPosition(QTabWidget::West);
  layout->addWidget(AdvToolPanelTabControls);
  auto* right = new QVBoxLayout;
  ToolBar = new QToolBar(this);
  ToolBar->setMovable(false);
  right->addWidget(ToolBar);
  Plot = new kr::PlotSurface(this);
  Plot->setMinimumHeight(175);
  right->addWidget(Plot, 1);
  layout->addLayout(right, 1);

  auto makeMode = [this](const char* caption, int plotType, const QKeySequence& shortcut) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setCheckable(true);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, plotType] { SetPlotType(plotType); });
    ToolBar->addAction(action);
    return action;
  };
  auto* modes = new QActionGroup(this);
  ActionTimeDomain = modes->addAction(makeMode("Time Domain", 1, QKeySequence(QStringLiteral("Ctrl+T"))));
  ActionFFT = modes->addAction(makeMode("FFT", 2, QKeySequence(QStringLiteral("Ctrl+F"))));
  Action2ToneFFT = modes->addAction(makeMode("2-Tone FFT", 6, QKeySequence()));
  ActionHistogram = modes->addAction(makeMode("Histogram", 3, QKeySequence(QStringLiteral("Ctrl+H"))));
  ActionINL = modes->addAction(makeMode("INL", 4, QKeySequence()));
  ActionDNL = modes->addAction(makeMode("DNL", 5, QKeySequence()));
  ActionTimeDomain->setChecked(true);
  ActionPlotReadouts = new QAction(QStringLiteral("Plot Readouts"), this);
  ActionCursorReadout = new QAction(QStringLiteral("Cursor Readout"), this);
  ActionClearChannels = new QAction(QStringLiteral("Clear"), this);
  connect(ActionClearChannels, &QAction::triggered, this, [this] { ClearPlot(); });
  ToolBar->addAction(ActionClearChannels);
  ActionClosePlot = new QAction(QStringLiteral("Close Plot"), this);
}

// The FFT panels go into the window's tool tabs, each scrolling when the
// window is short.
void TFormPlot::addReadoutForms() {
  auto forms =
      std::make_unique<TPlotReadoutForms>(PlotContext, Environment.ReadoutServices,
                                          Environment.FFTStatsLogged ? Environment.FFTStatsLogged : &fftStatsLogged_);
  PlotContext.FFTControls = &forms->FFTControls->Settings;
  auto scrolling = [](QWidget* form) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setWidget(form);
    return area;
  };
  AdvToolPanelReadouts = new QStackedWidget;
  AdvToolPanelReadouts->setObjectName(QStringLiteral("AdvToolPanelReadouts"));
  AdvToolPanelReadouts->addWidget(scrolling(forms->FFTReadouts));
  AdvToolPanelReadouts->addWidget(scrolling(forms->FFT2ToneReadouts));
  AdvToolPanelTabControls->addTab(AdvToolPanelReadouts, QStringLiteral("Readouts"));
  AdvToolPanelTabControls->addTab(scrolling(forms->FFTControls), QStringLiteral("FFT Controls"));
  AdvToolPanelTabControls->addTab(scrolling(forms->ACPRReadouts), QStringLiteral("ACPR Readouts"));
  Readouts = std::move(forms);
}

AnnotationInfo* TFormPlot::addReadoutAnnotation(const char* name, int layer, int penWidth, bool movable) {
  auto* info = new AnnotationInfo;
  info->Annotation = Plot->Annotation(Plot->AddAnnotation());
  kr::PlotAnnotation& box = *info->Annotation;
  box.SetName(QString::fromUtf8(name));
  box.SetStyle(kr::PlotAnnotationStyle::TextBox);
  box.SetReference(kr::PlotReference::DataView);
  box.SetBrushColor(Plot->BackgroundColor());
  box.SetFontColor(Plot->XAxis().ScaleLinesColor());
  box.SetFont(QFont(QStringLiteral("Liberation Mono")));
  box.SetOuterMargin(5.0);
  box.SetPenStyle(Qt::SolidLine);
  box.SetPenWidth(penWidth);
  box.SetPopupEnabled(false);
  box.SetUserCanMove(movable);
  box.SetLayer(layer);
  box.SetAlignment(kr::PlotHorizontalAlignment::Left,
                   movable ? kr::PlotVerticalAlignment::Top : kr::PlotVerticalAlignment::Center);
  box.SetTextLineAlignment(kr::PlotHorizontalAlignment::Left);
  box.SetVisible(false);
  Annotations.push_back(info);
  return info;
}

void TFormPlot::SetPlotType(int plotType) {
  const TMethodLog log(Logger, "SetPlotType");
  if (plotType == PlotType || plotType < 1 || plotType > 6)
    return;
  TPlotAxisSettings& old = AxisSettings[static_cast<std::size_t>(PlotType)];
  old.XMin = Plot->XAxis().Min();
  old.XSpan = Plot->XAxis().Span();
  old.YMin = Plot->YAxis().Min();
  old.YSpan = Plot->YAxis().Span();
  PlotType = plotType;
  TPlotAxisSettings& entered = AxisSettings[static_cast<std::size_t>(plotType)];
  Plot->BeginUpdate();
  Plot->XAxis().SetMinSpan(entered.XMin, entered.XSpan);
  Plot->YAxis().SetMinSpan(entered.YMin, entered.YSpan);
  for (TFormPlotChannel* channel : Channels) {
    if (channel == nullptr)
      continue;
    if (entered.RescaleOnEntry) {
      entered.RescaleOnEntry = isHistogramType(plotType);
      channel->RescaleAxes = true;
    }
    channel->SetPlotType(plotType);
  }
  PlotContext.PlotType = plotType;
  if (AdvToolPanelReadouts)
    AdvToolPanelReadouts->setCurrentIndex(plotType == 6 ? 1 : 0);
  checkPlotTypeAction();
  Plot->EndUpdate();
}

void TFormPlot::SetdBUnits(int units) {
  if (units == dBUnits)
    return;
  dBUnits = units;
  if (PlotType != 2 && PlotType != 6)
    return;
  for (TFormPlotChannel* channel : Channels)
    if (channel)
      channel->SetdBUnits(units);
}

void TFormPlot::FitXAxisToData() {
  double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin;
  for (const TFormPlotChannel* channel : Channels) {
    if (channel == nullptr || channel->PlotChannel->Count() == 0 || std::isnan(channel->PlotChannel->DataMinX()))
      continue;
    xMin = std::min(xMin, channel->PlotChannel->DataMinX());
    xMax = std::max(xMax, channel->PlotChannel->DataMaxX());
  }
  if (std::isfinite(xMin))
    Plot->XAxis().SetMinSpan(xMin, xMax > xMin ? xMax - xMin : 1.0);
}

void TFormPlot::checkPlotTypeAction() {
  QAction* const byType[] = {nullptr,   ActionTimeDomain, ActionFFT,     ActionHistogram,
                             ActionINL, ActionDNL,        Action2ToneFFT};
  if (PlotType >= 1 && PlotType <= 6)
    byType[PlotType]->setChecked(true);
}

void TFormPlot::ActionTimeDomainExecute() { SetPlotType(1); }

void TFormPlot::SetPlotDataType() {
  ActionHistogram->setEnabled(true);
  ActionINL->setEnabled(true);
  ActionDNL->setEnabled(true);
  const bool histogramData = PlotInfo->DataType == 1;
  SetPlotType(histogramData ? 3 : 1);
  for (QAction* action : {ActionTimeDomain, ActionFFT, Action2ToneFFT})
    action->setEnabled(!histogramData);
  checkPlotTypeAction();
}

void TFormPlot::SetActiveChannel(TFormPlotChannel* channel) {
  const TMethodLog log(Logger, "SetActiveChannel");
  ActiveChannel = channel;
  setWindowTitle(channel ? QStringLiteral("%1 - %2").arg(PlotName, channel->Model.ChannelName) : PlotName);
  const bool single = Environment.DataLink == nullptr || Environment.DataLink->AcquiredChannels() < 2;
  for (TFormPlotChannel* other : Channels)
    if (other && other != channel)
      other->Deselect(single);
}

void TFormPlot::Connect(int channelNumber) {
  const TMethodLog log(Logger, "Connect");
  if (channelNumber >= 1 && channelNumber <= static_cast<int>(Channels.size()) && Channels[channelNumber - 1])
    Channels[channelNumber - 1]->Select();
}

void TFormPlot::Disconnect() {
  const TMethodLog log(Logger, "Disconnect");
  for (TFormPlotChannel* channel : Channels)
    if (channel)
      channel->Deselect(true);
}

void TFormPlot::SetFFTAveraging(bool on) {
  FFTAveraging = on;
  for (TFormPlotChannel* channel : Channels) {
    if (channel == nullptr)
      continue;
    channel->SetFFTAveraging(on);
    channel->RecalcAndRedisplayPlot();
  }
}

void TFormPlot::ClearPlot() {
  const TMethodLog log(Logger, "ClearPlot");
  for (TFormPlotChannel* channel : Channels)
    if (channel)
      channel->Clear();
  ActionTimeDomainExecute();
  SetPlotNames();
}

void TFormPlot::SetPlotNames() {
  const QString type = PlotInfo->DataType == 1 ? QStringLiteral("Histogram") : QStringLiteral("TimeDomain");
  PlotFileName = CreateDefaultFileName(Environment.PlotPath + QStringLiteral("Plot_File_*.Plot_Data"),
                                       QStringLiteral("Plot_File_"), QStringLiteral(".Plot_Data"), type, 0);
  PlotName = PlotFileName.left(PlotFileName.lastIndexOf(QLatin1Char('.')));
  if (Initialised)
    setWindowTitle(ActiveChannel ? QStringLiteral("%1 - %2").arg(PlotName, ActiveChannel->Model.ChannelName)
                                 : PlotName);
}

void TFormPlot::SetAnnotationBackgroundStyle(int style) {
  AnnotationBackgroundStyle = style;
  for (AnnotationInfo* info : Annotations)
    if (info->Annotation->Reference() == kr::PlotReference::DataView)
      info->Annotation->SetBrushStyle(GetAnnotationBrushStyle(style));
  for (TFormPlotChannel* channel : Channels)
    if (channel)
      channel->SetAnnotationBackgroundStyle(style);
}

void TFormPlot::ActionSavePlotExecute() {
  const TMethodLog log(Logger, "ActionSavePlotExecute");
  for (TFormPlotChannel* channel : Channels)
    if (channel && !channel->RawData.Y.empty())
      channel->Save(Environment.ChannelPath + channel->Model.ChannelFileName);
  PlotModified = false;
}

void TFormPlot::ChannelCodeSufficiency(TFormPlotChannel* channel) {
  if (channel == nullptr || channel->ChannelIndex < 1 ||
      channel->ChannelIndex > static_cast<int>(InsufficientCodes.size()))
    return;
  InsufficientCodes[static_cast<std::size_t>(channel->ChannelIndex - 1)] = channel->Model.InsufficientCodes;
  QString list;
  for (std::size_t i = 0; i < InsufficientCodes.size(); ++i)
    if (InsufficientCodes[i])
      list += (list.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("Ch. %1").arg(i + 1);
  if (InsufficientCodesAnnotation == nullptr)
    return;
  kr::PlotAnnotation& hint = *InsufficientCodesAnnotation->Annotation;
  if (list.isEmpty()) {
    hint.SetVisible(false);
    return;
  }
  hint.SetText(QStringLiteral("Adjusting FIn may provide a more accurate\rhistogram result (%1).").arg(list));
  hint.SetVisible(true);
}

void TFormPlot::ChannelDataChanged(TFormPlotChannel* channel) {
  PlotPointCount = 0;
  for (const TFormPlotChannel* each : Channels)
    if (each)
      PlotPointCount = std::max(PlotPointCount, static_cast<int>(each->PlotChannel->Count()));
  const bool hasPoints = PlotPointCount > 0;
  ActionPlotReadouts->setEnabled(hasPoints);
  ActionCursorReadout->setEnabled(hasPoints);
  ActionClearChannels->setEnabled(hasPoints);
  const bool rescale = (channel && channel->RescaleAxes) || PlotInfo->RescaleRequested;
  if (rescale && hasPoints)
    fitAxes();
  if (channel)
    channel->RescaleAxes = false;
}

void TFormPlot::fitAxes() {
  double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin, yMin = xMin, yMax = -xMin;
  for (const TFormPlotChannel* channel : Channels) {
    if (channel == nullptr || channel->PlotChannel->Count() == 0 || !channel->PlotChannel->Visible())
      continue;
    const kr::PlotTrace& trace = *channel->PlotChannel;
    if (std::isnan(trace.DataMinX()))
      continue;
    xMin = std::min(xMin, trace.DataMinX());
    xMax = std::max(xMax, trace.DataMaxX());
    yMin = std::min(yMin, trace.DataMinY());
    yMax = std::max(yMax, trace.DataMaxY());
  }
  if (!std::isfinite(xMin) || !std::isfinite(yMin))
    return;
  Plot->XAxis().SetMinSpan(xMin, xMax > xMin ? xMax - xMin : 1.0);
  Plot->YAxis().SetMinSpan(yMin, yMax > yMin ? yMax - yMin : 1.0);
}

void TFormPlot::ChannelNamesChanged() {
  if (Initialised && ActiveChannel)
    setWindowTitle(QStringLiteral("%1 - %2").arg(PlotName, ActiveChannel->Model.ChannelName));
}

void TFormPlot::SetHistogramButtonEnabled(bool enabled) {
  if (ActionHistogram && PlotInfo->DataType != 1)
    ActionHistogram->setEnabled(enabled);
}
