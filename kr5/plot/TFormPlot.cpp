/*
 * Runs one plot window: it builds the tool bar, the tool tabs and the plot surface, and ties
 * together the channels, the tools and the readouts that work on them. They share PlotContext,
 * which points at members of this window, so it is set up before the channels panel is made. Mouse
 * events on the surface go to each tool in turn, while the accessors fetch one tool by its class.
 * Initialised marks the time between the end of construction and teardown, when new names may be
 * passed on. The destructor takes the parts down in a set order.
 */
#include "kr5/plot/TFormPlot.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channelmodel/TChannelDataLink.h"
#include "kr5/channels/ModuleLogger.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TFormPlotChannelsPanel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/channels/TPlotRoutingRow.h"
#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/Exception.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TSetDockSiteState.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/plot/TPlotGridsPanel.h"
#include "kr5/plot/commands/PlotCommands.h"
#include "kr5/plot/tools/PlotAnnotationTool.h"
#include "kr5/plot/tools/PlotAppearanceTool.h"
#include "kr5/plot/tools/PlotAreaTool.h"
#include "kr5/plot/tools/PlotFileTool.h"
#include "kr5/plot/tools/PlotPointerTool.h"
#include "kr5/plot/tools/PlotPrintTool.h"
#include "kr5/plot/tools/PlotReadoutTool.h"
#include "kr5/plot/tools/PlotToolList.h"
#include "kr5/plot/tools/PlotZoomTool.h"
#include "kr5/readouts/TFormFFTControls.h"
#include "kr5/readouts/TFormPlotReadoutsPanel.h"
#include "kr5/readouts/TPlotReadoutForms.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Plot windows made in this run; each takes the next number.
int PlotWindowCount = 0;

} // namespace

// Builds a key that depends only on the plot number: the first group is 6E12203F for plot 1 and
// 6E122040 for plot 2. It is padded to eight hex digits, and toUpper turns arg's lower-case digits
// into capitals.
QString TFormPlot::DockingKeyFor(int plotNumber) {
  const quint32 first = 0x6E12203Fu + static_cast<quint32>(plotNumber - 1);
  return QStringLiteral("{%1-28F0-48EC-BE76-FD33CF17F17A}").arg(first, 8, 16, QLatin1Char('0')).toUpper();
}

TFormPlot::TFormPlot(QWidget* owner, Session& session, TPlotInfo* plotInfo, const TPlotEnvironment& environment,
                     std::unique_ptr<TPlotReadouts> readouts)
    : QWidget(owner), PlotInfo(plotInfo), Environment(environment),
      PlotType(plotInfo->DataType == 1 ? kHistogramPlot : kTimeDomainPlot), Readouts(std::move(readouts)),
      session_(session) {
  Logger = ObtainModuleLogger("TFormPlot", "Plot Module", 0x57B12A);
  const TMethodLog log(Logger, "TFormPlot constructor");
  // The destructor doesn't count down, so closing a window doesn't free its number for the next
  // one.
  PlotContext.PlotNumber = ++PlotWindowCount;
  PlotInfo->Plot = this;
  buildForm();
  // A negative count would turn into a huge size, hence the lower bound of 0.
  InsufficientCodes.assign(static_cast<std::size_t>(std::max(PlotInfo->ChannelCount, 0)), false);

  PlotContext.Plot = Plot;
  PlotContext.Annotations = &Annotations;
  PlotContext.Channels = &Channels;
  PlotContext.Window = this;
  PlotContext.Environment = &Environment;
  PlotContext.DataType = PlotInfo->DataType;
  PlotContext.PlotType = PlotType;
  // Holds until addReadoutForms points this at the settings of its own form; with readouts passed
  // in, it stays.
  PlotContext.FFTControls = &plainFFTControls_;
  if (!Readouts)
    addReadoutForms();
  PlotContext.Readouts = Readouts.get();
  Readouts->Folders = &Environment;

  ChannelsPanel = new TFormPlotChannelsPanel(nullptr, session_, &PlotContext, PlotInfo);
  // The channels stay the first tab, in front, as before the FFT panels came.
  AdvToolPanelTabControls->insertTab(0, ChannelsPanel, QStringLiteral("Channels"));
  AdvToolPanelTabControls->setCurrentIndex(0);
  AdvToolPanelTabControls->addTab(Appearance().Grids, QStringLiteral("Grids"));
  if (Environment.DockPanelList)
    AddDockPanel(*Environment.DockPanelList, AdvToolPanelTabControls);
  ActiveChannel = Channels.empty() ? nullptr : Channels.front();
  buildReimportEntries();
  buildChannelDataSinks();

  SetPlotNames();
  SetPlotDataType();
  // The tool tabs take the width of the channels or of the widest readout
  // form, whichever is wider, once: a tab that comes with another plot type
  // (the FFT controls) scrolls inside it rather than pushing the plot aside.
  QTabWidget& tabs = *AdvToolPanelTabControls;
  int tabsWidth = tabs.sizeHint().width();
  if (ReadoutsPanel) {
    // The tabs' own width around a page: their bar and the page's frame.
    int widestPage = 0;
    for (int i = 0; i < tabs.count(); ++i)
      if (tabs.isTabVisible(i))
        widestPage = std::max(widestPage, tabs.widget(i)->sizeHint().width());
    // With a tab hint of 300, a widest page of 270 and a widest form of 320, the bar and frame
    // take 30 and the width becomes 350.
    tabsWidth = std::max(tabsWidth, tabsWidth - widestPage + ReadoutsPanel->WidestFormWidth());
  }
  tabs.setFixedWidth(tabsWidth);
  setAxisTitles();
  Pointer().CursorReadoutAnnotation = addReadoutAnnotation("CursorReadoutAnnotation", 113, 1, false);
  AnnotationInfo* fixed = addReadoutAnnotation("FixedReadoutAnnotation", 109, 2, true);
  fixed->Annotation->SetPosition(5.0, 95.0);
  ReadoutBox().FixedReadoutAnnotation = fixed;
  InsufficientCodesAnnotation = addReadoutAnnotation("InsufficientCodesAnnotation", 115, 2, true);
  InsufficientCodesAnnotation->Annotation->SetPosition(3.0, 97.0);
  // Comes after the three boxes are made, since it styles what is in Annotations at the time.
  SetAnnotationBackgroundStyle(AnnotationBackgroundStyle);
  bindSurface();
  connect(&session_, &Session::hardwareChanged, this, &TFormPlot::hardwareChangedCallback);
  // A new plot window takes room from this one: the marks are placed anew.
  connect(&session_, &Session::plotCreated, this, [this](TPlotInfo* created) {
    if (created == PlotInfo)
      return;
    for (TFormPlotChannel* channel : Channels)
      if (channel) {
        channel->UpdateHarmonicMarkers();
        channel->UpdateIMDMarkers();
      }
  });
  hardwareChangedCallback();
  ChannelDataChanged(nullptr);

  // Each plot type starts from the axis range in force now; all but the time domain are marked as
  // not used yet.
  for (std::size_t type = 0; type < TypeViews.size(); ++type) {
    TPlotTypeView& view = TypeViews[type];
    view.XAxisMin = Plot->XAxis().Min();
    view.XAxisSpan = Plot->XAxis().Span();
    view.YAxisMin = Plot->YAxis().Min();
    view.YAxisSpan = Plot->YAxis().Span();
    view.FirstUse = static_cast<int>(type) != kTimeDomainPlot;
  }
  // From here on SetPlotNames also tells the routing row and the caption; UpdateCaption makes up
  // for the call it held back above.
  Initialised = true;
  UpdateCaption();
}

TFormPlot::~TFormPlot() {
  {
    // The inner block ends the log's life before ReleaseModuleLogger gives up the Logger it was
    // made with.
    const TMethodLog log(Logger, "TFormPlot destructor");
    // No session signal may reach a window that is half taken down.
    disconnect(&session_, nullptr, this, nullptr);
    if (Environment.DockPanelList)
      Environment.DockPanelList->DockPanels.removeAll(AdvToolPanelTabControls);
    // Handlers that reach the channels or the tools go before they do.
    kr::PlotSurface& surface = *Plot;
    surface.OnXAxisMinChange = nullptr;
    surface.OnXAxisSpanChange = nullptr;
    surface.OnYAxisSpanChange = nullptr;
    surface.OnXAxisCustomizeLabel = nullptr;
    surface.OnLimitLine1PositionChange = nullptr;
    surface.OnLimitLine2PositionChange = nullptr;
    surface.OnMouseMoveLimit = nullptr;
    surface.OnMouseDownLimit = nullptr;
    surface.OnMouseUpLimit = nullptr;
    surface.OnMouseMoveAnnotation = nullptr;
    surface.OnAnnotationClick = nullptr;
    surface.OnAnnotationPopupMenu = nullptr;
    surface.OnMouseDownDataView = nullptr;
    surface.OnMouseMoveDataView = nullptr;
    surface.OnMouseUp = nullptr;
    surface.OnPopupMenuDataView = nullptr;
    surface.OnKeyDown = nullptr;
    surface.OnBeforePrint = nullptr;
    surface.OnAfterPrint = nullptr;
    surface.OnResize = nullptr;
    if (NotifyPlotDestroyed) {
      // The main window frees the window's dock in its handler: the window,
      // already on its way out, leaves the dock first so it is not freed twice.
      setParent(nullptr);
      emit session_.plotDestroyed(PlotInfo);
    }
    for (const TFormPlotChannel* channel : Channels)
      if (channel && channel->Model.Modified)
        PlotModified = true;
    // Only a plot loaded from a file leads to the question. Saving goes through the file tool, so
    // it has to come before the tools are cleared.
    if (PlotModified && LoadedFromFile &&
        UiServices::Current().MessageBox(QStringLiteral("You have not saved this plot. Would you like to?"), QString(),
                                         UiServices::mkWarning,
                                         UiServices::mbYes | UiServices::mbNo) == UiServices::mbYes)
      File().ActionSavePlotExecute();
    // The channels leave the plot surface before it goes: each takes its
    // own trace and read-outs with it. A channel saved on its way out tells
    // the window, which must not reach for a channel already gone.
    ActiveChannel = nullptr;
    Initialised = false;
    delete ChannelsPanel;
    ChannelsPanel = nullptr;
    Channels.clear();
    for (AnnotationInfo* info : Annotations) {
      // Looked up anew each time, since a deletion can shift the indexes behind it; a negative one
      // means the surface no longer has the annotation.
      const int index = Plot->IndexOfAnnotation(info->Annotation->Handle());
      if (index >= 0)
        Plot->DeleteAnnotation(index);
      delete info;
    }
    Annotations.clear();
    Plot->DeleteAllLimits();
    // The tools were made with references to the window and the surface. Plot is a child widget
    // and lives until the base destructor, so they go first.
    tools_.clear();
  }
  ReleaseModuleLogger(Logger);
}

// Makes the widgets from the outside in, then the command bar, then the tools. The order counts:
// buildTools needs the menus of commands_, and Zoom() needs the finished tool list.
void TFormPlot::buildForm() {
  setWindowFlags(Qt::FramelessWindowHint);
  // The tool bar spans the window above the tool tabs and the plot: at the
  // first-start size every command keeps its button.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ToolBar = new QToolBar(this);
  ToolBar->setMovable(false);
  layout->addWidget(ToolBar);
  auto* body = new QHBoxLayout;
  layout->addLayout(body, 1);
  AdvToolPanelTabControls = new QTabWidget(this);
  AdvToolPanelTabControls->setTabPosition(QTabWidget::West);
  body->addWidget(AdvToolPanelTabControls);
  auto* right = new QVBoxLayout;
  Plot = new kr::PlotSurface(this);
  Plot->setMinimumHeight(175);
  right->addWidget(Plot, 1);
  body->addLayout(right, 1);

  // The plot's keys are its own while it has the focus: another plot window,
  // or the main window, keeps its commands.
  commands_ =
      std::make_unique<CommandBar>(*this, session_, PlotCommands(), PlotMenus(), Qt::WidgetWithChildrenShortcut);
  commands_->fillToolBar(*ToolBar);
  buildTools();
  right->addWidget(Zoom().AdvPanelControl);
}

// Makes all tools before asking the first for its menu rows, so a tool can reach the others while
// it adds them. The table's order is also the order of the menu rows and of the event calls.
void TFormPlot::buildTools() {
  for (const PlotToolRow& row : PlotToolList())
    tools_.push_back(row.Make(*this, *Plot));
  QMenu& popup = *Menu("AdvPopupMenuPlot");
  for (const auto& each : tools_)
    each->AddMenuRows(popup);
}

void TFormPlot::bindSurface() {
  Plot->OnMouseDownDataView = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    forEachTool(&PlotTool::MouseDown, PlotPointerEvent{button, shift, x, y});
  };
  Plot->OnMouseMoveDataView = [this](Qt::KeyboardModifiers shift, int x, int y) {
    forEachTool(&PlotTool::MouseMove, PlotPointerEvent{Qt::NoButton, shift, x, y});
  };
  Plot->OnMouseUp = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    forEachTool(&PlotTool::MouseUp, PlotPointerEvent{button, shift, x, y});
  };
  Plot->OnKeyDown = [this](int key, Qt::KeyboardModifiers shift) {
    PlotKeyDown(Plot, key, shift);
    return key == 0;
  };
  Plot->OnXAxisCustomizeLabel = [this](int, double, QString& label) { plotXAxisCustomizeLabel(label); };
  Plot->OnPopupMenuDataView = [this](QPoint at) { Menu("AdvPopupMenuPlot")->popup(at); };
}

// handler names the PlotTool method to call, so press, move and release share this one loop. A
// tool can't stop the event by returning: those after it are called as well.
void TFormPlot::forEachTool(void (PlotTool::*handler)(const PlotPointerEvent&), const PlotPointerEvent& pointer) {
  for (const auto& each : tools_)
    ((*each).*handler)(pointer);
}

// Finds the nth tool of a class, counting from 0, and throws if there is none. nth counts down
// only on a match, thanks to the && before it: when area tool 1 is asked for, the first area tool
// lowers nth from 1 to 0 and is passed over, and the second is returned.
template <class Tool> Tool& TFormPlot::tool(int nth) const {
  for (const auto& each : tools_)
    if (auto* found = dynamic_cast<Tool*>(each.get()); found && nth-- == 0)
      return *found;
  throw Exception("TFormPlot: a tool of the plot tool list is missing");
}

PlotZoomTool& TFormPlot::Zoom() const { return tool<PlotZoomTool>(); }
PlotPointerTool& TFormPlot::Pointer() const { return tool<PlotPointerTool>(); }
PlotReadoutTool& TFormPlot::ReadoutBox() const { return tool<PlotReadoutTool>(); }
PlotAnnotationTool& TFormPlot::UserAnnotations() const { return tool<PlotAnnotationTool>(); }
// Both area tools have the same class, so only their order in PlotToolList tells exclusion from
// inclusion; swapping the rows swaps the two.
PlotAreaTool& TFormPlot::ExclusionAreas() const { return tool<PlotAreaTool>(0); }
PlotAreaTool& TFormPlot::InclusionAreas() const { return tool<PlotAreaTool>(1); }
PlotPrintTool& TFormPlot::Printing() const { return tool<PlotPrintTool>(); }
PlotFileTool& TFormPlot::File() const { return tool<PlotFileTool>(); }
PlotAppearanceTool& TFormPlot::Appearance() const { return tool<PlotAppearanceTool>(); }

QAction* TFormPlot::Action(std::string_view id) const { return commands_->action(id); }
QMenu* TFormPlot::Menu(std::string_view id) const { return commands_->menu(id); }

bool TFormPlot::Save(const QString& fileName) { return File().Save(fileName); }
bool TFormPlot::Load(const QString& fileName) { return File().Load(fileName); }

void TFormPlot::buildReimportEntries() {
  // Runs to ChannelCount inclusive: entry 0 is the active channel, 1 and up are channel numbers,
  // so four channels give five entries.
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
      // Ctrl with the digit: channel 3 gets Ctrl+3. There is no single digit for channel 10 and
      // above, so these have no shortcut.
      if (i <= 9)
        action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + i)));
      action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      // Ties the shortcut to this window and its children; being in the menu alone wouldn't do
      // that.
      addAction(action);
    }
    action->setData(i);
    connect(action, &QAction::triggered, this, [this, action] { ActionReimportChannelDataExecute(action); });
    Menu("PopupMenuReloadImported")->addAction(action);
    ReimportActions.push_back(action);
  }
}

// The readout forms make their own tabs in the window's tool tabs.
void TFormPlot::addReadoutForms() {
  auto forms = std::make_unique<TPlotReadoutForms>(
      session_, PlotContext, Environment.ReadoutServices,
      Environment.FFTStatsLogged ? Environment.FFTStatsLogged : &fftStatsLogged_, AdvToolPanelTabControls);
  // These pointers lead into the object that forms owns. The move below hands over ownership and
  // leaves the object where it is, so they stay valid.
  PlotContext.FFTControls = &forms->FFTControls->Settings;
  ReadoutsPanel = forms->Panel;
  Readouts = std::move(forms);
}

// Adds a hidden text box in the plot's colours and enters it in Annotations, whose entries the
// destructor deletes. The caller gets a plain pointer it doesn't own and can set a position
// through it.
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
  // movable also picks the anchor: a box the user can drag is aligned at its top, the other is
  // centred.
  box.SetAlignment(kr::PlotHorizontalAlignment::Left,
                   movable ? kr::PlotVerticalAlignment::Top : kr::PlotVerticalAlignment::Center);
  box.SetTextLineAlignment(kr::PlotHorizontalAlignment::Left);
  box.SetVisible(false);
  Annotations.push_back(info);
  return info;
}

// Fits the X axis around all channels that have data. Ranges of 0 to 1023 and 100 to 2047 give a
// minimum of 0 and a span of 2047.
void TFormPlot::FitXAxisToData() {
  double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin;
  for (const TFormPlotChannel* channel : Channels) {
    if (channel == nullptr || channel->PlotChannel->Count() == 0 || std::isnan(channel->PlotChannel->DataMinX()))
      continue;
    xMin = std::min(xMin, channel->PlotChannel->DataMinX());
    xMax = std::max(xMax, channel->PlotChannel->DataMaxX());
  }
  // xMin is still infinite if no channel had data, and the axis then stays as it is. A single X
  // value would give a span of 0, so 1.0 is used.
  if (std::isfinite(xMin))
    Plot->XAxis().SetMinSpan(xMin, xMax > xMin ? xMax - xMin : 1.0);
}

// Makes one channel active, selects it in the routing row if there is one and deselects the
// others. With null, all are deselected, and channel isn't dereferenced because empty slots are
// skipped first.
void TFormPlot::SetActiveChannel(TFormPlotChannel* channel) {
  const TMethodLog log(Logger, "SetActiveChannel");
  ActiveChannel = channel;
  UpdateCaption();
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
  // Drops the extension: Plot_File_3_TimeDomain.Plot_Data gives Plot_File_3_TimeDomain.
  PlotName = PlotFileName.left(PlotFileName.lastIndexOf(QLatin1Char('.')));
  // The constructor calls this before the window is complete, so nobody is told then.
  if (PlotInfo->RoutingUnit && Initialised)
    PlotInfo->RoutingUnit->ChangeNames();
  if (Initialised)
    UpdateCaption();
}

void TFormPlot::SetAnnotationBackgroundStyle(int style) {
  AnnotationBackgroundStyle = style;
  // Boxes tied to the data view are styled here; those belonging to a channel are left to it
  // below.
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
  // Stored before the test for the hint box, so the flag isn't lost when there is no box yet.
  InsufficientCodes[static_cast<std::size_t>(channel->ChannelIndex - 1)] = channel->Model.InsufficientCodes;
  QString list;
  // All flags are gone through on each call, since one channel's change alters the whole text:
  // flags for channels 1 and 3 give "Ch. 1, Ch. 3".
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

void TFormPlot::ChannelNamesChanged() { channelFileChanged(); }

void TFormPlot::ChannelColorChanged(TFormPlotChannel* channel) {
  if (channel == nullptr)
    return;
  const QColor color = TFormPlotChannel::ToQColor(channel->BaseColor);
  Plot->BeginUpdate();
  for (const AnnotationInfo* info : Annotations)
    if (info->Annotation->Reference() == kr::PlotReference::Channel &&
        info->Annotation->ChannelName() == channel->PlotChannel->Name())
      info->Annotation->SetPenColor(color);
  // The cursor readout is tied to the data view, not to a channel, so the loop passes it over; it
  // follows the active channel's colour.
  if (channel == ActiveChannel && Pointer().CursorReadoutAnnotation)
    Pointer().CursorReadoutAnnotation->Annotation->SetPenColor(color);
  Plot->EndUpdate();
}

// INL and DNL are drawn from the histogram: they are offered with it.
void TFormPlot::SetHistogramButtonEnabled(bool enabled) {
  // Histogram data needs no switch: its plot types over codes stay as they are.
  if (PlotInfo->DataType == 1)
    return;
  for (const PlotTypeRow& type : PlotTypeTable())
    if (type.OverCodes())
      Action(type.Command)->setEnabled(enabled);
}
