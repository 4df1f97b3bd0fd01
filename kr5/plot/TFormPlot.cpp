#include "kr5/plot/TFormPlot.h"

#include "kr5/channels/ModuleLogger.h"
#include "kr5/channels/TChannelDataLink.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TFormPlotChannelsPanel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/channels/TPlotRoutingRow.h"
#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "kr5/readouts/TFormACPRReadouts.h"
#include "kr5/readouts/TFormFFT2ToneReadouts.h"
#include "kr5/readouts/TFormFFTControls.h"
#include "kr5/readouts/TFormFFTReadouts.h"
#include "kr5/readouts/TFormPlotReadoutsPanel.h"
#include "kr5/readouts/TPlotReadoutForms.h"
#include "platform/plot/PlotSurface.h"

#include "kr5/plot/TPlotGridsPanel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Plot windows made in this run; each takes the next number.
int PlotWindowCount = 0;

} // namespace

QString TFormPlot::DockingKeyFor(int plotNumber) {
  const quint32 first = 0x6E12203Fu + static_cast<quint32>(plotNumber - 1);
  return QStringLiteral("{%1-28F0-48EC-BE76-FD33CF17F17A}").arg(first, 8, 16, QLatin1Char('0')).toUpper();
}

TFormPlot::TFormPlot(QWidget* owner, Session& session, TPlotInfo* plotInfo, const TPlotEnvironment& environment,
                     std::unique_ptr<TPlotReadouts> readouts)
    : QWidget(owner), AppSession(session), PlotInfo(plotInfo), Environment(environment),
      PlotType(plotInfo->DataType == 1 ? 3 : 1), Readouts(std::move(readouts)) {
  Logger = ObtainModuleLogger("TFormPlot", "Plot Module", 0x57B12A);
  const TMethodLog log(Logger, "TFormPlot constructor");
  PlotNumber_ = ++PlotWindowCount;
  PlotInfo->Plot = this;
  UpdateZoomTables();
  buildForm();
  readAppearance();
  PrintBackgroundColor = Environment.PrintBackgroundColor;
  PrintGridColor = Environment.PrintGridColor;
  const std::size_t channelCount = static_cast<std::size_t>(std::clamp(PlotInfo->ChannelCount, 0, 4));
  PrintChannelColors.assign(Environment.PrintChannelColors.begin(),
                            Environment.PrintChannelColors.begin() + static_cast<std::ptrdiff_t>(channelCount));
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
  Readouts->Folders = &Environment;

  ChannelsPanel = new TFormPlotChannelsPanel(nullptr, AppSession, &PlotContext, PlotInfo);
  // The channels stay the first tab, in front, as before the FFT panels came.
  AdvToolPanelTabControls->insertTab(0, ChannelsPanel, QStringLiteral("Channels"));
  AdvToolPanelTabControls->setCurrentIndex(0);
  AdvToolPanelTabControls->addTab(Grids, QStringLiteral("Grids"));
  ActiveChannel = Channels.empty() ? nullptr : Channels.front();
  buildReimportEntries();
  buildChannelDataSinks();

  SetPlotNames();
  SetPlotDataType();
  CursorReadoutAnnotation = addReadoutAnnotation("CursorReadoutAnnotation", 113, 1, false);
  FixedReadoutAnnotation = addReadoutAnnotation("FixedReadoutAnnotation", 109, 2, true);
  FixedReadoutAnnotation->Annotation->SetPosition(5.0, 95.0);
  InsufficientCodesAnnotation = addReadoutAnnotation("InsufficientCodesAnnotation", 115, 2, true);
  InsufficientCodesAnnotation->Annotation->SetPosition(3.0, 97.0);
  SetAnnotationBackgroundStyle(AnnotationBackgroundStyle);
  Plot->OnXAxisMinChange = [this](double xMin) { PlotXAxisMinChange(xMin); };
  Plot->OnXAxisSpanChange = [this](double span) { PlotXAxisSpanChange(span); };
  Plot->OnYAxisSpanChange = [this](double span) { PlotYAxisSpanChange(span); };
  Plot->OnXAxisCustomizeLabel = [this](int index, double value, QString& label) {
    PlotXAxisCustomizeLabel(index, value, label);
  };
  Plot->OnBeforePrint = [this] { PlotBeforePrint(); };
  Plot->OnAfterPrint = [this] { PlotAfterPrint(); };
  Plot->OnPopupMenuDataView = [this](QPoint at) { AdvPopupMenuPlot->popup(at); };
  connectModeHandlers();
  bindPointer();
  connect(&AppSession, &Session::hardwareChanged, this, &TFormPlot::HardwareChangedCallback);
  HardwareChangedCallback();
  ChannelDataChanged(nullptr);

  for (std::size_t type = 0; type < TypeViews.size(); ++type) {
    TPlotTypeView& view = TypeViews[type];
    view.XAxisMin = Plot->XAxis().Min();
    view.XAxisSpan = Plot->XAxis().Span();
    view.YAxisMin = Plot->YAxis().Min();
    view.YAxisSpan = Plot->YAxis().Span();
    view.FirstUse = type != 1;
  }
  Initialised = true;
  updateCaption();
}

TFormPlot::~TFormPlot() {
  {
    const TMethodLog log(Logger, "TFormPlot destructor");
    disconnect(&AppSession, nullptr, this, nullptr);
    // Handlers that reach the channels go before the channels do.
    Plot->OnXAxisMinChange = nullptr;
    Plot->OnXAxisSpanChange = nullptr;
    Plot->OnYAxisSpanChange = nullptr;
    Plot->OnXAxisCustomizeLabel = nullptr;
    Plot->OnMouseMoveDataView = nullptr;
    Plot->OnMouseMoveAnnotation = nullptr;
    Plot->OnMouseMoveLimit = nullptr;
    Plot->OnMouseDownLimit = nullptr;
    Plot->OnMouseUpLimit = nullptr;
    Plot->OnLimitLine1PositionChange = nullptr;
    Plot->OnLimitLine2PositionChange = nullptr;
    Plot->OnResize = nullptr;
    if (NotifyPlotDestroyed) {
      // The main window frees the window's dock in its handler: the window,
      // already on its way out, leaves the dock first so it is not freed twice.
      setParent(nullptr);
      emit AppSession.plotDestroyed(PlotInfo);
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
    // own trace and read-outs with it. A channel saved on its way out tells
    // the window, which must not reach for a channel already gone.
    ActiveChannel = nullptr;
    Initialised = false;
    delete ChannelsPanel;
    ChannelsPanel = nullptr;
    Channels.clear();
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
  buildZoomBar(this);
  right->addWidget(AdvPanelControl);
  layout->addLayout(right, 1);

  auto makeAction = [this](const char* caption, const char* shortcut) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    if (shortcut)
      action->setShortcut(QKeySequence(QString::fromUtf8(shortcut)));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    return action;
  };
  ActionResetZoom = makeAction("Reset Zoom", "Ctrl+Z");
  connect(ActionResetZoom, &QAction::triggered, this, [this] { ActionResetZoomExecute(); });
  ActionYFullScale = makeAction("Zoom Y Full Scale", "Ctrl+Y");
  connect(ActionYFullScale, &QAction::triggered, this, [this] { ActionYFullScaleExecute(); });
  ActionPrintPlot = makeAction("Print", "Ctrl+P");
  connect(ActionPrintPlot, &QAction::triggered, this, [this] { ActionPrintPlotExecute(); });
  ActionCopyToClipboard = makeAction("Copy To Clipboard", "Ctrl+E");
  connect(ActionCopyToClipboard, &QAction::triggered, this, [this] { ActionCopyToClipboardExecute(); });
  ActionClearChannels = makeAction("Clear", nullptr);
  connect(ActionClearChannels, &QAction::triggered, this, [this] { ActionClearChannelsExecute(); });
  ActionClosePlot = makeAction("Close Plot", nullptr);
  ActionSendToDAC = makeAction("Send To DAC", "Ctrl+D");
  ActionSendToDAC->setToolTip(QStringLiteral("Send the active channel to the DAC"));
  connect(ActionSendToDAC, &QAction::triggered, this, [this] { ActionSendToDACExecute(); });
  ActionPlotReadouts = makeAction("Plot Readouts", "Ctrl+R");
  ActionPlotReadouts->setToolTip(QStringLiteral("Show or hide plot readouts panel"));
  ActionPlotReadouts->setCheckable(true);
  connect(ActionPlotReadouts, &QAction::triggered, this, [this] { ReadoutChanged(); });
  ActionCursorReadout = makeAction("Cursor Readout", nullptr);
  ActionCursorReadout->setToolTip(QStringLiteral("Show or hide the cursor readout box"));
  ActionCursorReadout->setCheckable(true);
  connect(ActionCursorReadout, &QAction::triggered, this, [this] { ReadoutChanged(); });

  // The plot types come first: at the first-start size the commands after
  // them may only fit in the tool bar's overflow menu.
  // The window presses the mode buttons itself (connectModeHandlers).
  auto makeMode = [this](const char* caption, const char* hint, const QKeySequence& shortcut) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setToolTip(QString::fromUtf8(hint));
    action->setCheckable(true);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    ToolBar->addAction(action);
    return action;
  };
  ActionTimeDomain = makeMode("Time Domain", "View data in time domain mode", QKeySequence(QStringLiteral("Ctrl+T")));
  ActionFFT = makeMode("FFT", "View FFT", QKeySequence(QStringLiteral("Ctrl+F")));
  Action2ToneFFT = makeMode("2-Tone FFT", "View 2-tone FFT", QKeySequence());
  ActionHistogram = makeMode("Histogram", "View histogram", QKeySequence(QStringLiteral("Ctrl+H")));
  ActionINL = makeMode("INL", "View INL", QKeySequence());
  ActionDNL = makeMode("DNL", "View DNL", QKeySequence());
  // Modes 4 and 5 are reached only from a plot data file that names them.
  for (QAction* hidden : {ActionINL, ActionDNL}) {
    hidden->setVisible(false);
    hidden->setEnabled(false);
  }
  ActionTimeDomain->setChecked(true);
  ToolBar->addSeparator();
  ToolBar->addAction(ActionResetZoom);
  ToolBar->addAction(ActionClearChannels);
  ToolBar->addAction(ActionPrintPlot);
  ToolBar->addSeparator();
  ToolBar->addAction(ActionSendToDAC);
  ToolBar->addSeparator();
  ToolBar->addAction(ActionClosePlot);
  buildGridsPanel();
  buildPopupMenu();
  buildAreaMenus();
  buildFileActions();
}

void TFormPlot::buildZoomBar(QWidget* parent) {
  AdvPanelControl = new QWidget(parent);
  AdvPanelControl->setObjectName(QStringLiteral("AdvPanelControl"));
  auto* bar = new QHBoxLayout(AdvPanelControl);
  bar->setContentsMargins(4, 2, 10, 2);
  auto makeSlider = [this](const char* name, const char* hint) {
    auto* slider = new QSlider(Qt::Horizontal, AdvPanelControl);
    slider->setObjectName(QString::fromUtf8(name));
    slider->setRange(0, 100);
    slider->setValue(1);
    slider->setSingleStep(0);
    slider->setPageStep(0);
    slider->setEnabled(false);
    slider->setToolTip(QString::fromUtf8(hint));
    slider->setAccessibleName(slider->toolTip());
    slider->setMinimumWidth(80);
    return slider;
  };
  auto makeButton = [this](const char* caption, const char* hint, QAction*& action) {
    action = new QAction(QString::fromUtf8(caption), this);
    action->setToolTip(QString::fromUtf8(hint));
    action->setEnabled(false);
    auto* button = new QToolButton(AdvPanelControl);
    button->setDefaultAction(action);
    button->setAccessibleName(action->toolTip());
    return button;
  };
  bar->addWidget(new QLabel(QStringLiteral("Y:"), AdvPanelControl));
  VrSliderZoomYAxis = makeSlider("VrSliderZoomYAxis", "Zoom Y axis");
  bar->addWidget(VrSliderZoomYAxis, 1);
  bar->addWidget(makeButton("R", "Reset Y axis zoom", ActionResetYAxisZoom));
  bar->addWidget(makeButton("F", "Fit Y axis to the data", ActionYAxisZoomToFit));
  bar->addWidget(new QLabel(QStringLiteral("X:"), AdvPanelControl));
  VrSliderZoomXAxis = makeSlider("VrSliderZoomXAxis", "Zoom X axis");
  bar->addWidget(VrSliderZoomXAxis, 1);
  bar->addWidget(makeButton("R", "Reset X axis zoom", ActionResetXAxisZoom));
  bar->addWidget(makeButton("F", "Fit X axis to the data", ActionXAxisZoomToFit));
  ScrollBarXAxis = new QScrollBar(Qt::Horizontal, AdvPanelControl);
  ScrollBarXAxis->setObjectName(QStringLiteral("ScrollBarXAxis"));
  ScrollBarXAxis->setAccessibleName(QStringLiteral("Scroll X axis"));
  ScrollBarXAxis->setToolTip(ScrollBarXAxis->accessibleName());
  ScrollBarXAxis->setEnabled(false);
  bar->addWidget(ScrollBarXAxis, 3);
  connect(VrSliderZoomXAxis, &QSlider::valueChanged, this, [this] { VrSliderZoomXAxisChange(); });
  connect(VrSliderZoomYAxis, &QSlider::valueChanged, this, [this] { VrSliderZoomYAxisChange(); });
  connect(ActionResetYAxisZoom, &QAction::triggered, this, [this] { ActionResetYAxisZoomExecute(); });
  connect(ActionYAxisZoomToFit, &QAction::triggered, this, [this] { ActionYAxisZoomToFitExecute(); });
  connect(ActionResetXAxisZoom, &QAction::triggered, this, [this] { ActionResetXAxisZoomExecute(); });
  connect(ActionXAxisZoomToFit, &QAction::triggered, this, [this] { ActionXAxisZoomToFitExecute(); });
  connect(ScrollBarXAxis, &QScrollBar::valueChanged, this, [this](int position) { ScrollBarXAxisScroll(position); });
}

void TFormPlot::buildPopupMenu() {
  AdvPopupMenuPlot = new QMenu(this);
  AdvPopupMenuPlot->addAction(ActionResetZoom);
  AdvPopupMenuPlot->addAction(ActionYFullScale);
  AdvPopupMenuPlot->addSeparator();
  AdvPopupMenuPlot->addAction(ActionPrintPlot);
  ActionPrintPlot->setText(QStringLiteral("Print..."));
  QAction* copy = AdvPopupMenuPlot->addAction(QStringLiteral("Copy To Clipboard (EMF)"));
  copy->setShortcut(ActionCopyToClipboard->shortcut());
  connect(copy, &QAction::triggered, ActionCopyToClipboard, &QAction::trigger);
  connect(ActionCopyToClipboard, &QAction::changed, copy,
          [this, copy] { copy->setEnabled(ActionCopyToClipboard->isEnabled()); });
  AdvPopupMenuPlot->addSeparator();
  AdvPopupMenuPlot->addAction(ActionPlotReadouts);
  AdvPopupMenuPlot->addAction(ActionCursorReadout);
  AdvPopupMenuPlot->addSeparator();
  PopupMenuReloadImported = AdvPopupMenuPlot->addMenu(QStringLiteral("Reload ASCII Data File"));
  AdvPopupMenuPlot->addSeparator();
  AdvPopupMenuPlot->addAction(ActionClosePlot);
}

void TFormPlot::buildReimportEntries() {
  for (int i = 0; i <= PlotInfo->ChannelCount; ++i) {
    auto* action = new QAction(this);
    if (i == 0) {
      action->setText(QStringLiteral("Active Channel"));
      action->setObjectName(QStringLiteral("ActionReloadActiveChannelImportedData"));
      action->setToolTip(QStringLiteral("Reload active channel imported data"));
    } else {
      action->setText(QStringLiteral("Channel %1").arg(i));
      action->setObjectName(QStringLiteral("ActionReloadChannel%1ImportedData").arg(i));
      action->setToolTip(QStringLiteral("Reload channel %1 imported data").arg(i));
      if (i <= 9)
        action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + i)));
      action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(action);
    }
    action->setData(i);
    connect(action, &QAction::triggered, this, [this, action] { ActionReimportChannelDataExecute(action); });
    PopupMenuReloadImported->addAction(action);
    ReimportActions.push_back(action);
  }
}

// The readout forms make their own tabs in the window's tool tabs.
void TFormPlot::addReadoutForms() {
  auto forms = std::make_unique<TPlotReadoutForms>(
      AppSession, PlotContext, Environment.ReadoutServices,
      Environment.FFTStatsLogged ? Environment.FFTStatsLogged : &fftStatsLogged_, AdvToolPanelTabControls);
  PlotContext.FFTControls = &forms->FFTControls->Settings;
  ReadoutsPanel = forms->Panel;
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

void TFormPlot::SetActiveChannel(TFormPlotChannel* channel) {
  const TMethodLog log(Logger, "SetActiveChannel");
  ActiveChannel = channel;
  updateCaption();
  const bool single = Environment.DataLink == nullptr || Environment.DataLink->AcquiredChannels() < 2;
  for (TFormPlotChannel* other : Channels) {
    if (other == nullptr)
      continue;
    if (other == channel) {
      if (PlotInfo->RoutingUnit)
        PlotInfo->RoutingUnit->SelectChannel(channel->ChannelIndex);
    } else {
      other->Deselect(single);
    }
  }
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

void TFormPlot::SetPlotNames() {
  const QString type = PlotInfo->DataType == 1 ? QStringLiteral("Histogram") : QStringLiteral("TimeDomain");
  // The windows made before this one in this run count in: plots not saved
  // yet have no file that would move the number on.
  PlotFileName =
      CreateDefaultFileName(Environment.PlotPath + QStringLiteral("Plot_File_*_") + type + QStringLiteral(".Plot_Data"),
                            QStringLiteral("Plot_File_"), QStringLiteral(".Plot_Data"), type, PlotWindowCount);
  PlotName = PlotFileName.left(PlotFileName.lastIndexOf(QLatin1Char('.')));
  if (PlotInfo->RoutingUnit && Initialised)
    PlotInfo->RoutingUnit->ChangeNames();
  if (Initialised)
    updateCaption();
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

void TFormPlot::ChannelNamesChanged() { ChannelFileChanged(); }

void TFormPlot::SetHistogramButtonEnabled(bool enabled) {
  if (ActionHistogram && PlotInfo->DataType != 1)
    ActionHistogram->setEnabled(enabled);
}
