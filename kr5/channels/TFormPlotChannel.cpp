#include "kr5/channels/TFormPlotChannel.h"

#include "kr5/analysis/FFTFunctions.h"
#include "kr5/analysis/TFFT.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "kr5/channels/ModuleLogger.h"
#include "kr5/channels/TFFTControlSettings.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotEnvironment.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char kTimeDomainDataExtension[] = ".Time_Domain_Data";
const char kHardwareHistogramDataExtension[] = ".Hardware_Histogram_Data";
const char kTimeDomainExportedExtension[] = ".Time_Domain_Exported_Data";
const char kHardwareHistogramExportedExtension[] = ".Hardware_Histogram_Exported_Data";
const char kChannelFilePrefix[] = "Channel_File_";
constexpr int kPanelHeight = 145;
constexpr int kRowWidth = 240;

// Initial label texts of the harmonic marks, tone-1 or tone-2 table.
QString harmonicLabel(bool toneTwo, int entry) {
  if (entry == 0)
    return toneTwo ? QStringLiteral(" F2 ") : QStringLiteral(" F ");
  if (entry == TFFTStatistics::kSpurEntry)
    return toneTwo ? QStringLiteral(" SFDR 2 ") : QStringLiteral(" SFDR ");
  return toneTwo ? QStringLiteral(" H2_%1 ").arg(entry + 1) : QStringLiteral(" H%1 ").arg(entry + 1);
}

int harmonicLabelLayer(int entry) {
  if (entry == 0)
    return 96;
  return entry == TFFTStatistics::kSpurEntry ? 112 : kr::PlotDefaultLayer;
}

QAction* makeAction(QWidget* owner, const char* caption, const char* hint) {
  auto* action = new QAction(QString::fromUtf8(caption), owner);
  action->setToolTip(QString::fromUtf8(hint));
  action->setStatusTip(QString::fromUtf8(hint));
  return action;
}

} // namespace

QColor TFormPlotChannel::ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

TFormPlotChannel::TFormPlotChannel(QWidget* owner, TPlotContext* plotContext, int channelIndex, TPlotInfo* plotInfo)
    : QWidget(owner), ChannelIndex(channelIndex), PlotContext(plotContext), PlotInfo(plotInfo) {
  Logger = ObtainModuleLogger("TFormPlotChannel", "Plot Channel Module", 0xFBE0CE);
  const TMethodLog log(Logger, "TFormPlotChannel constructor",
                       QStringLiteral("TFormPlotChannel constructor (Ch %1)").arg(ChannelIndex));
  buildRow();
  wireStages();

  const bool histogramData = PlotContext->DataType == 1;
  FileSuffix = QStringLiteral("_%1%2")
                   .arg(ChannelIndex)
                   .arg(QLatin1String(histogramData ? kHardwareHistogramDataExtension : kTimeDomainDataExtension));
  setFixedHeight(AdvPanel->height());
  Plot = PlotContext->Plot;
  XAxis = &Plot->XAxis();
  YAxis = &Plot->YAxis();
  const TPlotEnvironment* environment = PlotContext->Environment;
  const QString channelPath = environment ? environment->ChannelPath : QString();
  const QString mask = channelPath + QLatin1String(kChannelFilePrefix) + QLatin1Char('*') + FileSuffix;
  ExportName =
      QStringLiteral("Channel%1Export%2")
          .arg(ChannelIndex)
          .arg(QLatin1String(histogramData ? kHardwareHistogramExportedExtension : kTimeDomainExportedExtension));
  ChannelFileName =
      CreateDefaultFileName(mask, QLatin1String(kChannelFilePrefix), QString(), QString(), 0) + FileSuffix;
  SelectHint = HTMLRadioButtonSelected->toolTip();
  MultiChannelHint =
      QStringLiteral("This channel is always selected because multiple channels of data are being acquired");
  if (environment && environment->ReadChannelImportFileName && PlotContext->Window)
    ImportFileName = environment->ReadChannelImportFileName(PlotContext->Window->PlotNumber(), ChannelIndex);
  SetAnnotationBackgroundStyle(1);
  BaseColor = GetDefaultChannelColor(ChannelIndex);
  InvertedColor = InvertColor(BaseColor);
  ResetColor = BaseColor;
  SetChannelName(QStringLiteral("Channel %1").arg(ChannelIndex));

  PlotChannel = Plot->Trace(Plot->AddTrace());
  PlotChannel->SetName(QStringLiteral("Channel %1").arg(ChannelIndex));
  PlotChannel->SetXAxisName(XAxis->Name());
  PlotChannel->SetYAxisName(YAxis->Name());

  SetDefaultValues();
  SetDataProcessingFilter();
  PlotContext->PointCount = 0;

  // The engine writes its results into the statistics record; the marks the
  // channel keeps for them hang off the record's entries.
  auto tie = [](auto& entries, auto& marks) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      entries[i].Marker = &marks[i];
  };
  tie(FFTStatistics.PeakHarmonics, HarmonicMarkers[0]);
  tie(FFTStatistics.PeakHarmonics2, HarmonicMarkers[1]);
  tie(FFTStatistics.IntegratedHarmonics, HarmonicMarkers[2]);
  tie(FFTStatistics.IntegratedHarmonics2, HarmonicMarkers[3]);
  InitializeFFTFunctionsModule();
  FFT = std::make_unique<TFFT>(&FFTStatistics, PlotContext->Readouts ? &PlotContext->Readouts->ACPR : &ownACPR_,
                               ChannelIndex);
  const int harmonicIndex = PlotContext->FFTControls ? PlotContext->FFTControls->HarmonicCountIndex : 0;
  FFTStatistics.HarmonicCount = harmonicIndex + 1;

  addHarmonicMarkers();
  HarmonicHover = addHoverReadout(110, "HarmonicAnnotation");
  addIMDMarkers();
  IMDHover = addHoverReadout(111, "IMDAnnotation");
  dBUnits = PlotContext->Window ? PlotContext->Window->GetdBUnits() : 1;
  FFT->SetdBUnits(dBUnits);
  PlotChannel->SetLayer(kTopTraceLayer - (ChannelIndex - 1));
  addOverlayLimits();

  if (ChannelIndex == 1) {
    Active = true;
    PlotChannel->SetVisible(true);
    SetMarkupVisibility(true);
    UpdateFFTReadouts(false, false);
  } else {
    Active = false;
    PlotChannel->SetVisible(false);
  }
  applyActiveStyle(Active);
  SetChannelColor(BaseColor, 1.0);
  PlotTypeChanged = false;
  Initialised = true;
}

TFormPlotChannel::~TFormPlotChannel() {
  {
    const TMethodLog log(Logger, "TFormPlotChannel destructor",
                         QStringLiteral("TFormPlotChannel destructor (Ch %1)").arg(ChannelIndex));
    if (Modified && LoadedFromFile) {
      const QString text =
          QStringLiteral("You have not saved the changes you have made to\nthis channel (%1).\n\nWould you like to?")
              .arg(ChannelName);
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
    for (TFFTArea* area : ExclusionAreas)
      delete area;
    for (TFFTArea* area : InclusionAreas)
      delete area;
    ExclusionAreas.clear();
    InclusionAreas.clear();
    deleteHoverReadout(HarmonicHover);
    deleteHoverReadout(IMDHover);
    if (TPlotReadouts* readouts = PlotContext->Readouts) {
      // The plot's ACPR record no longer measures this channel's data.
      if (readouts->ACPR.SampleData == &RawData)
        readouts->ACPR.SampleData = nullptr;
      if (readouts->ACPR.SpectrumData == &PlotData)
        readouts->ACPR.SpectrumData = nullptr;
    }
    FFT.reset();
    FinalizeFFTFunctionsModule();
    Chain.Raw.SendStopCommand();
    Chain.Raw.Input().UnlinkAll();
  }
  ReleaseModuleLogger(Logger);
}

void TFormPlotChannel::buildRow() {
  setWindowFlags(Qt::FramelessWindowHint);
  setFixedWidth(kRowWidth);
  QFont rowFont(QStringLiteral("Liberation Sans"));
  rowFont.setPointSize(8);
  setFont(rowFont);

  AdvPanel = new QFrame(this);
  AdvPanel->setFrameShape(QFrame::Box);
  AdvPanel->setFixedSize(kRowWidth, kPanelHeight);
  auto* column = new QVBoxLayout(AdvPanel);
  column->setContentsMargins(4, 2, 4, 2);

  auto* caption = new QHBoxLayout;
  LabelName = new QLabel(QStringLiteral("Unnamed"), AdvPanel);
  LabelName->setToolTip(QStringLiteral("Click to make this the active channel"));
  LabelName->setMinimumWidth(10);
  HTMLRadioButtonSelected = new QRadioButton(AdvPanel);
  HTMLRadioButtonSelected->setAutoExclusive(false);
  HTMLRadioButtonSelected->setToolTip(QStringLiteral("This channel is the signal destination when selected"));
  caption->addWidget(LabelName, 1);
  caption->addWidget(HTMLRadioButtonSelected);
  column->addLayout(caption);

  ActionViewHide = makeAction(this, "Display Channel", "Display or hide channel");
  ActionViewHide->setCheckable(true);
  ActionViewHide->setChecked(true);
  ActionLoad = makeAction(this, "Load", "Load channel data from a file");
  ActionSave = makeAction(this, "Save", "Save the current channel to a file");
  ActionImport = makeAction(this, "Import Data", "Import Kestrion 4 data or a single/double column ASCII data file");
  ActionExport = makeAction(this, "Export Data", "Export plot data to an ASCII raw data file");
  ActionEdit = makeAction(this, "Edit", "Edit information about this channel");
  ActionClear = makeAction(this, "Clear Data", "Clear channel data");
  ActionReset = makeAction(this, "Reset", "Reset channel color and style");
  ActionGanged = makeAction(this, "Gang", "Gang brightness controls for all channels with this button checked");
  ActionGanged->setCheckable(true);
  ActionSelected = makeAction(this, "Select", "This channel is a signal destination when selected");

  auto* tools = new QHBoxLayout;
  for (QAction* action :
       {ActionViewHide, ActionLoad, ActionSave, ActionImport, ActionExport, ActionEdit, ActionClear, ActionReset}) {
    auto* button = new QToolButton(AdvPanel);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tools->addWidget(button);
    if (action == ActionViewHide)
      AdvGlowButtonHide = button;
  }
  column->addLayout(tools);

  VrSliderChannel = new QSlider(Qt::Horizontal, AdvPanel);
  VrSliderChannel->setRange(0, 255);
  VrSliderChannel->setValue(128);
  VrSliderChannel->setToolTip(QStringLiteral("Slide to control channel brightness"));
  column->addWidget(VrSliderChannel);

  auto* look = new QHBoxLayout;
  AdvOfficeColorSelectorChannel = new QToolButton(AdvPanel);
  AdvOfficeColorSelectorChannel->setToolTip(QStringLiteral("Select channel color"));
  AdvOfficePenStyleSelectorChannel = new QComboBox(AdvPanel);
  AdvOfficePenStyleSelectorChannel->addItems({QStringLiteral("Solid"), QStringLiteral("Square Dots"),
                                              QStringLiteral("Dash"), QStringLiteral("Dash Dot"),
                                              QStringLiteral("Dash Dot Dot")});
  AdvOfficePenStyleSelectorChannel->setCurrentIndex(4);
  AdvOfficePenStyleSelectorChannel->setToolTip(QStringLiteral("Select channel line style"));
  look->addWidget(AdvOfficeColorSelectorChannel);
  look->addWidget(AdvOfficePenStyleSelectorChannel, 1);
  column->addLayout(look);
  column->addStretch(1);
  setFixedHeight(kPanelHeight);

  // Checking the button runs the selection once; checking it again while it
  // is checked, or unchecking it, runs nothing.
  connect(HTMLRadioButtonSelected, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked)
      ActionSelectedExecute(HTMLRadioButtonSelected);
  });
  connect(ActionSelected, &QAction::triggered, this, [this] { ActionSelectedExecute(ActionSelected); });
  connect(ActionReset, &QAction::triggered, this, [this] { ActionResetExecute(ActionReset); });
  connect(ActionSave, &QAction::triggered, this, [this] { ActionCustomFileSaveExecute(); });
  connect(ActionClear, &QAction::triggered, this, [this] { Clear(); });
  connect(ActionViewHide, &QAction::toggled, this, [this](bool on) {
    if (PlotChannel)
      PlotChannel->SetVisible(on);
  });
}

// A mark's vertical dotted line, hidden until an analysis places it.
kr::PlotLimit* TFormPlotChannel::addMarkerLine(int& limitIndex, int layer, const QString& name) {
  limitIndex = Plot->AddLimit();
  kr::PlotLimit* line = Plot->Limit(limitIndex);
  line->SetStyle(kr::PlotLimitStyle::LineX);
  line->SetXAxisName(XAxis->Name());
  line->SetUserCanMove(false);
  line->SetLayer(layer);
  line->SetVisible(false);
  line->SetPopupEnabled(false);
  line->SetEnabled(true);
  line->SetLineWidth(1);
  line->SetLineStyle(kr::PlotLineStyle::Dot);
  line->SetName(name);
  return line;
}

// A mark's boxed label near the top of the data view, in the axis labels'
// size, hidden until an analysis places it.
kr::PlotAnnotation* TFormPlotChannel::addMarkerLabel(const QFont& labelsFont, const QString& name) {
  kr::PlotAnnotation* label = Plot->Annotation(Plot->AddAnnotation());
  label->SetStyle(kr::PlotAnnotationStyle::TextBox);
  label->SetReference(kr::PlotReference::XChannelYDataView);
  label->SetBrushColor(Plot->BackgroundColor());
  label->SetBrushStyle(Qt::SolidPattern);
  label->SetPenStyle(Qt::SolidLine);
  label->SetPenColor(ToQColor(InvertedColor));
  label->SetOuterMargin(0.0);
  label->SetTextMargins(1.0, 0.0);
  label->SetUserCanMove(false);
  label->SetUserCanSize(false);
  label->SetPopupEnabled(false);
  label->SetChannelName(PlotChannel->Name());
  label->SetAlignment(kr::PlotHorizontalAlignment::Left, kr::PlotVerticalAlignment::Top);
  label->SetTextLineAlignment(kr::PlotHorizontalAlignment::Left);
  label->SetY(98.5);
  QFont font = label->Font();
  font.setPointSizeF(labelsFont.pointSizeF());
  label->SetFont(font);
  label->SetVisible(false);
  label->SetName(name);
  return label;
}

void TFormPlotChannel::addHarmonicMarkers() {
  const QFont labelsFont = XAxis->LabelsFont();
  // Tables in the order the marks are added: peak tone 1, integrated tone 1,
  // peak tone 2, integrated tone 2.
  const int order[kHarmonicTables] = {0, 2, 1, 3};
  for (int entry = 0; entry < TFFTStatistics::kHarmonicEntries; ++entry) {
    for (const int table : order) {
      THarmonicMarker& mark = HarmonicMarkers[table][entry];
      mark.Limit = addMarkerLine(mark.LimitIndex, 96, QStringLiteral("HarmonicLimitLine"));
    }
    for (const int table : order) {
      THarmonicMarker& mark = HarmonicMarkers[table][entry];
      mark.Annotation = addMarkerLabel(labelsFont, QStringLiteral("HarmonicsAnnotation"));
      mark.Annotation->SetText(harmonicLabel(table == 1 || table == 3, entry));
      mark.Annotation->SetLayer(harmonicLabelLayer(entry));
    }
  }
}

void TFormPlotChannel::addIMDMarkers() {
  const QFont labelsFont = XAxis->LabelsFont();
  auto addLine = [this](TIMDMarker& mark) {
    mark.Limit = addMarkerLine(mark.LimitIndex, 97, QStringLiteral("IMDLimitLine"));
  };
  auto addLabel = [this, &labelsFont](TIMDMarker& mark) {
    mark.Annotation = addMarkerLabel(labelsFont, QStringLiteral("IMDAnnotation"));
  };
  for (std::size_t j = 0; j < IMDMarkers2[0].size(); ++j) {
    addLine(IMDMarkers2[0][j]);
    addLine(IMDMarkers2[1][j]);
    addLabel(IMDMarkers2[0][j]);
    addLabel(IMDMarkers2[1][j]);
  }
  for (std::size_t j = 0; j < IMDMarkers3[0].size(); ++j) {
    addLine(IMDMarkers3[0][j]);
    addLine(IMDMarkers3[1][j]);
    addLabel(IMDMarkers3[0][j]);
    addLabel(IMDMarkers3[1][j]);
  }
  auto tie = [](TFFTIMDTable& table, auto& second, auto& third) {
    for (std::size_t j = 0; j < second.size(); ++j)
      table.Order2[j].Marker = &second[j];
    for (std::size_t j = 0; j < third.size(); ++j)
      table.Order3[j].Marker = &third[j];
  };
  tie(FFTStatistics.PeakIMD, IMDMarkers2[0], IMDMarkers3[0]);
  tie(FFTStatistics.IntegratedIMD, IMDMarkers2[1], IMDMarkers3[1]);
}

AnnotationInfo* TFormPlotChannel::addHoverReadout(int layer, const char* name) {
  auto* hover = new AnnotationInfo;
  hover->Channel = this;
  hover->Annotation = Plot->Annotation(Plot->AddAnnotation());
  kr::PlotAnnotation& box = *hover->Annotation;
  box.SetStyle(kr::PlotAnnotationStyle::TextBox);
  box.SetReference(kr::PlotReference::XChannelYDataView);
  box.SetBrushColor(Plot->BackgroundColor());
  box.SetBrushStyle(Qt::SolidPattern);
  QFont font(QStringLiteral("Liberation Mono"));
  box.SetFont(font);
  box.SetFontColor(ToQColor(InvertedColor));
  box.SetLayer(layer);
  box.SetName(QString::fromUtf8(name));
  box.SetOuterMargin(4.0);
  box.SetTextMargins(2.0, 2.0);
  box.SetPenStyle(Qt::SolidLine);
  box.SetPenWidth(1);
  box.SetPenColor(ToQColor(InvertedColor));
  box.SetUserCanMove(false);
  box.SetPopupEnabled(false);
  box.SetChannelName(PlotChannel->Name());
  box.SetAlignment(kr::PlotHorizontalAlignment::Left, kr::PlotVerticalAlignment::Top);
  box.SetTextLineAlignment(kr::PlotHorizontalAlignment::Left);
  box.SetSelectModeOnlyInteraction(false);
  box.SetVisible(false);
  return hover;
}

void TFormPlotChannel::deleteHoverReadout(AnnotationInfo*& hover) {
  if (hover == nullptr)
    return;
  // By the annotation's own handle: every channel's read-outs share their
  // names, and deleting by name would take another channel's.
  const int index = Plot->IndexOfAnnotation(hover->Annotation->Handle());
  if (index >= 0)
    Plot->DeleteAnnotation(index);
  delete hover;
  hover = nullptr;
}

void TFormPlotChannel::addOverlayLimits() {
  for (TPlotLimitRef& band : ACPRBands) {
    band.LimitIndex = Plot->AddLimit();
    band.Limit = Plot->Limit(band.LimitIndex);
    band.Limit->SetStyle(kr::PlotLimitStyle::BandX);
    band.Limit->SetXAxisName(XAxis->Name());
    band.Limit->SetUserCanMove(false);
    band.Limit->SetLayer(92);
    band.Limit->SetPopupEnabled(false);
    band.Limit->SetEnabled(true);
    band.Limit->SetLineWidth(2);
    band.Limit->SetLineStyle(kr::PlotLineStyle::Solid);
    band.Limit->SetFillStyle(Qt::FDiagPattern);
    band.Limit->SetVisible(false);
  }
  auto noiseLine = [this](TPlotLimitRef& line, const char* name) {
    line.LimitIndex = Plot->AddLimit();
    line.Limit = Plot->Limit(line.LimitIndex);
    line.Limit->SetStyle(kr::PlotLimitStyle::LineY);
    line.Limit->SetYAxisName(YAxis->Name());
    line.Limit->SetUserCanMove(false);
    line.Limit->SetLayer(107);
    line.Limit->SetPopupEnabled(false);
    line.Limit->SetEnabled(true);
    line.Limit->SetLineWidth(1);
    line.Limit->SetLineStyle(kr::PlotLineStyle::Solid);
    line.Limit->SetName(QString::fromUtf8(name));
    line.Limit->SetVisible(false);
  };
  noiseLine(AverageNoiseLine, "AverageNoiseLimmit");
  noiseLine(NoiseFloorLine, "NoiseFloorLimit");
}
