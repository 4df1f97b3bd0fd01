/*
 * Builds one channel of a plot window, takes it down again and controls the visibility of what it
 * draws. The constructor creates the model, trace and overlays and connects them, so a user's
 * action goes from the row to a handler and results come back through the model's signals. The
 * annotation list and the ACPR record sit in the plot context and are shared, so the code finds
 * its own entries by comparing pointers. Initialised turns true as the constructor's last step,
 * and handlers test it to skip work on a half-built channel.
 */
#include "kr5/channels/TFormPlotChannel.h"

#include "kr5/channels/ModuleLogger.h"
#include "kr5/channels/TChannelRow.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

namespace {

// Marks and read-outs are drawn in the inverse of the channel's first colour.
QColor markColor(int channelIndex) {
  return TFormPlotChannel::ToQColor(InvertColor(GetDefaultChannelColor(channelIndex)));
}

QString defaultName(int channelIndex) { return QStringLiteral("Channel %1").arg(channelIndex); }

// Null when the plot has no read-outs, in which case the model is given a null ACPR pointer.
TACPRData* plotACPR(const TPlotContext& context) { return context.Readouts ? &context.Readouts->ACPR : nullptr; }

} // namespace

// The low byte is red: 0x00FF8000 gives red 0, green 128 and blue 255. Bits above the third byte
// are dropped.
QColor TFormPlotChannel::ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Members are initialised in the order the header declares them, not the order of this list:
// Logger before Model, which takes it, and Plot before the axes read from it. plotContext and its
// Plot must not be null. The overlays that receive *this get a channel whose trace does not exist
// yet.
TFormPlotChannel::TFormPlotChannel(QWidget* owner, Session& session, TPlotContext* plotContext, int channelIndex,
                                   TPlotInfo* plotInfo)
    : QWidget(owner), ChannelIndex(channelIndex), PlotContext(plotContext), PlotInfo(plotInfo),
      Logger(ObtainModuleLogger("TFormPlotChannel", "Plot Channel Module", 0xFBE0CE)),
      Model(session, channelIndex, *plotContext, plotACPR(*plotContext), Logger), RawData(Model.RawData),
      FFTStatistics(Model.FFTStatistics), Row(new TChannelRow(this)), Plot(plotContext->Plot), XAxis(&Plot->XAxis()),
      YAxis(&Plot->YAxis()), HarmonicMarks(*this, markColor(channelIndex), defaultName(channelIndex)),
      HarmonicHover(this, QStringLiteral("HarmonicAnnotation"), markColor(channelIndex), defaultName(channelIndex),
                    kHarmonicLabelLayer,
                    {"TimerHarmonicAnnotationTimer", "Timer: Annotation hidden", "Timer: Annotation shown"}),
      IMDMarks(*this, markColor(channelIndex), defaultName(channelIndex)),
      IMDHover(this, QStringLiteral("IMDAnnotation"), markColor(channelIndex), defaultName(channelIndex),
               kIMDLabelLayer,
               {"TimerIMDAnnotationTimer", "Timer: IMD annotation hidden", "Timer: IMD annotation shown"}),
      ACPRBands(*this), NoiseLines(*this), MissingCodes(*this), Areas(*plotContext, Logger), Files(*this),
      AreaCommands(*this), MarkHover(*this), session_(session) {
  const TMethodLog log(Logger, "TFormPlotChannel constructor",
                       QStringLiteral("TFormPlotChannel constructor (Ch %1)").arg(ChannelIndex));
  setWindowFlags(Qt::FramelessWindowHint);
  setFixedSize(TChannelRow::kWidth, TChannelRow::kHeight);
  Model.SetBinMasks(&Areas);
  wireRow();
  SelectHint = Row->HTMLRadioButtonSelected->toolTip();
  MultiChannelHint =
      QStringLiteral("This channel is always selected because multiple channels of data are being acquired");
  SetAnnotationBackgroundStyle(1);
  BaseColor = GetDefaultChannelColor(ChannelIndex);
  InvertedColor = InvertColor(BaseColor);
  ResetColor = BaseColor;
  SetChannelName(defaultName(ChannelIndex));

  // The pointer is kept rather than the index, because an index can shift when another trace is
  // deleted; the destructor looks the index up again.
  PlotChannel = Plot->Trace(Plot->AddTrace());
  PlotChannel->SetName(defaultName(ChannelIndex));
  PlotChannel->SetXAxisName(XAxis->Name());
  PlotChannel->SetYAxisName(YAxis->Name());

  SetDefaultValues();
  // The count lives in the shared context, so creating a channel resets it for the whole plot.
  PlotContext->PointCount = 0;
  attachOverlays();
  // Channel 1 gets layer 104 and channel 4 gets 101, which is kBottomTraceLayer; a fifth channel
  // would fall below that range.
  PlotChannel->SetLayer(kTopTraceLayer - (ChannelIndex - 1));

  if (ChannelIndex == 1) {
    Active = true;
    PlotChannel->SetVisible(true);
    SetMarkupVisibility(true);
    UpdateFFTReadouts(false, false);
  } else {
    Active = false;
    PlotChannel->SetVisible(false);
  }
  Row->ShowActive(Active);
  // Initialised is still false here, so this colours the trace, the swatch and the hover read-outs
  // but leaves the slider, the marks and the plot window alone.
  SetChannelColor(BaseColor, 1.0);
  PlotTypeChanged = false;
  Initialised = true;
}

// The order matters: the save question comes while the model and trace are whole, then the trace
// leaves the plot, then the shared ACPR record lets go of the model's data, which dies after this
// body. The inner block ends the method log before its logger is released.
TFormPlotChannel::~TFormPlotChannel() {
  // A capture waiting for this channel's analysis goes on.
  Model.EndAnalysis();
  {
    const TMethodLog log(Logger, "TFormPlotChannel destructor",
                         QStringLiteral("TFormPlotChannel destructor (Ch %1)").arg(ChannelIndex));
    // Changes to data that did not come from a file are dropped without a question.
    if (Model.Modified && Model.LoadedFromFile) {
      const QString text =
          QStringLiteral("You have not saved the changes you have made to\nthis channel (%1).\n\nWould you like to?")
              .arg(Model.ChannelName);
      if (UiServices::Current().MessageBox(text, QString(), UiServices::mkWarning,
                                           UiServices::mbYes | UiServices::mbNo) == UiServices::mbYes)
        ActionCustomFileSaveExecute();
    }
    // Found by its own handle: another channel's trace may carry the same
    // name after a rename.
    const int index = Plot->IndexOfTrace(PlotChannel->Handle());
    if (Logger)
      Logger->InfoFmt("Channel Index: %d (%s)", index, PlotChannel->Name());
    if (index >= 0)
      Plot->DeleteTrace(index);
    // Other channels share this record, so each pointer is compared first and cleared only if it
    // leads to this model.
    if (TPlotReadouts* readouts = PlotContext->Readouts) {
      // The plot's ACPR record no longer measures this channel's data.
      if (readouts->ACPR.SampleData == &Model.RawData)
        readouts->ACPR.SampleData = nullptr;
      if (readouts->ACPR.SpectrumData == &Model.PlotData)
        readouts->ACPR.SpectrumData = nullptr;
    }
  }
  ReleaseModuleLogger(Logger);
}

// In the order the plot objects were always added: the harmonic marks and
// their read-out, the IMD marks and theirs, the ACPR bands, the noise lines.
void TFormPlotChannel::attachOverlays() {
  // The last argument is the layer. The traces take 101 to 104, so the noise lines at 107 and the
  // hover read-outs at 110 and 111 lie above that range, the marks at 96 and 97 and the ACPR bands
  // at 92 below it.
  HarmonicMarks.Attach(*Plot, kHarmonicLabelLayer);
  HarmonicHover.Attach(*Plot, 110);
  IMDMarks.Attach(*Plot, kIMDLabelLayer);
  IMDHover.Attach(*Plot, 111);
  ACPRBands.Attach(*Plot, 92);
  NoiseLines.Attach(*Plot, 107);
  MissingCodes.Attach(*Plot, TMissingCodesOverlay::kLayer);
  Areas.Attach(*Plot, 0);
}

// Each connection has this channel as its context object, so Qt drops them when the channel goes.
void TFormPlotChannel::wireRow() {
  connect(Row, &TChannelRow::selectRequested, this, [this](QObject* sender) { ActionSelectedExecute(sender); });
  // The action is passed as sender because ActionResetExecute notifies the plot window only for a
  // non-null sender.
  connect(Row->ActionReset, &QAction::triggered, this, [this] { ActionResetExecute(Row->ActionReset); });
  connect(Row->ActionSave, &QAction::triggered, this, [this] { ActionCustomFileSaveExecute(); });
  connect(Row->ActionLoad, &QAction::triggered, this, [this] { ActionCustomFileOpenExecute(); });
  connect(Row->ActionEdit, &QAction::triggered, this, [this] { ActionEditExecute(); });
  connect(Row->ActionImport, &QAction::triggered, this, [this] { ActionImportDataExecute(); });
  connect(Row->ActionExport, &QAction::triggered, this, [this] { ActionExportDataExecute(); });
  connect(Row->ActionClear, &QAction::triggered, this, [this] { Clear(); });
  // toggled also fires when code changes the checked state, so the trace follows the action either
  // way.
  connect(Row->ActionViewHide, &QAction::toggled, this, [this](bool on) { ActionDisplayChannelExecute(on); });
  connect(Row->VrSliderChannel, &QSlider::valueChanged, this, [this] { VrSliderChannelChange(Row->VrSliderChannel); });
  connect(Row->AdvOfficeColorSelectorChannel, &QToolButton::clicked, this, [this] { pickColor(); });
  // activated reports user choices only, so SetStyleButtonStyle can select an item without
  // changing the trace's style or LineStyle.
  connect(Row->AdvOfficePenStyleSelectorChannel, &QComboBox::activated, this,
          [this](int item) { AdvOfficePenStyleSelectorChannelSelect(item); });
  connect(&Model, &TChannelModel::changed, this, [this] { showResults(); });
  connect(&Model, &TChannelModel::hasDataChanged, this, [this](bool hasData) { SetInterfaceState(hasData); });
  connect(&Model, &TChannelModel::sampleWidthChanged, this, [this] { sampleWidthChanged(); });
  connect(&Model, &TChannelModel::statisticsChanged, this, [this] { UpdateFFTReadouts(false, false); });
}

// The hover read-outs and the FFT areas are left out; SetMarkupVisibility switches those itself.
std::vector<TChannelOverlay*> TFormPlotChannel::marks() {
  return {&ACPRBands, &HarmonicMarks, &IMDMarks, &NoiseLines, &MissingCodes};
}

void TFormPlotChannel::hideMarks() {
  for (TChannelOverlay* overlay : marks())
    overlay->SetShown(false);
}

void TFormPlotChannel::SetAnnotationBackgroundStyle(int style) {
  AnnotationBackgroundStyle = style;
  HarmonicHover.SetBackgroundStyle(style);
  IMDHover.SetBackgroundStyle(style);
  if (PlotContext->Annotations == nullptr)
    return;
  for (AnnotationInfo* info : *PlotContext->Annotations) {
    if (info == nullptr || info->Channel != this)
      continue;
    kr::PlotAnnotation& annotation = *info->Annotation;
    switch (style) {
    case 0:
      annotation.SetBrushStyle(Qt::NoBrush);
      break;
    case 1:
      annotation.SetBrushStyle(Qt::SolidPattern);
      // The background colour is copied now, so a later change of it needs another call;
      // SetMarkupVisibility makes one whenever it runs.
      annotation.SetBrushColor(Plot->BackgroundColor());
      break;
    case 2:
    case 3:
      break;
    case 4:
      annotation.SetBrushStyle(Qt::DiagCrossPattern);
      annotation.SetBrushColor(ToQColor(BaseColor));
      break;
    default:
      if (Logger)
        Logger->Error("Unknown AnnotationBackgroundStyle");
    }
  }
}

void TFormPlotChannel::NameChangeNotify() {
  if (PlotContext->Window)
    PlotContext->Window->ChannelNamesChanged();
}

void TFormPlotChannel::SetMarkupVisibility(bool visible) {
  if (Logger)
    Logger->InfoFmt("SetMarkupVisibility (Ch %d, %s)", ChannelIndex, visible ? "true" : "false");
  if (PlotContext->Annotations)
    for (AnnotationInfo* info : *PlotContext->Annotations)
      if (info && info->Channel == this)
        info->Annotation->SetVisible(visible);
  SetAnnotationBackgroundStyle(AnnotationBackgroundStyle);
  Areas.SetShown(visible);
  if (visible) {
    updateMarks();
    return;
  }
  hideMarks();
  HarmonicHover.SetShown(false);
  IMDHover.SetShown(false);
}

void TFormPlotChannel::removeChannelAnnotations() {
  std::vector<AnnotationInfo*>* annotations = PlotContext->Annotations;
  if (annotations == nullptr)
    return;
  // The predicate also frees what it removes, which works because erase_if tests each entry once.
  // The plot object goes first, since its handle is read through info, and its index is looked up
  // afresh because an earlier deletion may have shifted it. Null entries stay in the list.
  std::erase_if(*annotations, [this](AnnotationInfo* info) {
    if (info == nullptr || info->Channel != this)
      return false;
    const int index = Plot->IndexOfAnnotation(info->Annotation->Handle());
    if (index >= 0)
      Plot->DeleteAnnotation(index);
    delete info;
    return true;
  });
}
