/*
 * Handles the look of the channel: colour, brightness, line style and visibility. A picked colour
 * ends in SetChannelColor, which recolours the trace, swatch, read-outs, areas and marks and then
 * sets the slider. BaseColor is the undimmed colour that dimming starts from, while ResetColor and
 * LineStyle hold what the trace showed before the last change of colour or style, and
 * ActionResetExecute puts those back.
 */
#include "kr5/channelmodel/TChannelDataLink.h"
#include "kr5/channelmodel/TPlotEnvironment.h"
#include "kr5/channels/TChannelRow.h"
#include "kr5/channels/TFormInfoEdit.h"
#include "kr5/channels/TFormOpenChannelDialog.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/core/RichText.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TSetCursor.h"
#include "kr5/core/UiServices.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>
#include <QToolButton>

#include <array>

namespace {

QString channelText(const char* format, int channel) { return QString::asprintf(format, channel); }

// The line-style selector's items, in their order, and the trace style of
// each.
constexpr std::array<kr::PlotLineStyle, 5> kItemStyles{kr::PlotLineStyle::Solid, kr::PlotLineStyle::Dot,
                                                       kr::PlotLineStyle::Dash, kr::PlotLineStyle::DashDot,
                                                       kr::PlotLineStyle::DashDotDot};

} // namespace

// Packs a colour the opposite way to ToQColor: red 16, green 32 and blue 48 give 0x302010.
TColor TFormPlotChannel::backgroundColor() const {
  const QColor c = Plot->BackgroundStopColor();
  return static_cast<TColor>(c.red()) | static_cast<TColor>(c.green()) << 8 | static_cast<TColor>(c.blue()) << 16;
}

void TFormPlotChannel::SetChannelColor(TColor color, double brightness) {
  const TMethodLog log(Logger, "SetChannelColor", channelText("SetChannelColor (Ch %d)", ChannelIndex));
  // Read before the trace is recoloured below; it is the colour on screen, with any dimming
  // already blended in.
  const QColor present = PlotChannel->Color();
  ResetColor = static_cast<TColor>(present.red()) | static_cast<TColor>(present.green()) << 8 |
               static_cast<TColor>(present.blue()) << 16;
  BaseColor = color;
  InvertedColor = InvertColor(color);
  PlotChannel->SetColor(ToQColor(BlendColors(BaseColor, backgroundColor(), brightness)));
  QPixmap swatch(14, 14);
  swatch.fill(ToQColor(BaseColor));
  Row->AdvOfficeColorSelectorChannel->setIcon(QIcon(swatch));
  HarmonicHover.SetColors(ToQColor(BaseColor), ToQColor(InvertedColor));
  IMDHover.SetColors(ToQColor(BaseColor), ToQColor(InvertedColor));
  if (!Initialised)
    return;
  // Areas get a fixed blend of 0.7 whatever the brightness, the same as addArea gives a new one.
  const QColor areaColor = ToQColor(BlendColors(BaseColor, backgroundColor(), 0.7));
  for (const std::vector<TFFTArea*>* areas : {&Areas.ExclusionAreas, &Areas.InclusionAreas})
    for (TFFTArea* area : *areas)
      if (area->Limit)
        area->Limit->SetColor(areaColor);
  // The marks take the new colour at once, not with the next block.
  UpdateACPRBands();
  UpdateNoiseLines();
  UpdateHarmonicMarkers();
  UpdateIMDMarkers();
  if (PlotContext->Window)
    PlotContext->Window->ChannelColorChanged(this);
  // The slider's own signal is blocked and its handler called directly, so the handler runs
  // exactly once, even if the value did not change.
  const QSignalBlocker blocker(Row->VrSliderChannel);
  // The cast cuts off the fraction: with a maximum of 255 and a brightness of 0.5 the slider gets
  // 127, and the handler then blends the trace at 127/255, about 0.498.
  Row->VrSliderChannel->setValue(static_cast<int>(Row->VrSliderChannel->maximum() * brightness));
  VrSliderChannelChange(Row->VrSliderChannel);
}

void TFormPlotChannel::VrSliderChannelChange(QObject* sender) {
  auto* slider = qobject_cast<QSlider*>(sender);
  if (slider == nullptr)
    return;
  // Only the trace dims; marks and areas keep their colours.
  const double brightness = static_cast<double>(slider->value()) / slider->maximum();
  // Blending starts from BaseColor, not from the trace's present colour, so repeated slider moves
  // do not add up.
  PlotChannel->SetColor(ToQColor(BlendColors(BaseColor, backgroundColor(), brightness)));
  if (Initialised && PlotContext->Window)
    PlotContext->Window->ChannelColorChanged(this);
}

// A picked colour starts at full brightness, which also moves the slider to its maximum.
void TFormPlotChannel::AdvOfficeColorSelectorChannelSelectColor(TColor color) { SetChannelColor(color, 1.0); }

void TFormPlotChannel::pickColor() {
  QColorDialog dialog(ToQColor(BaseColor), this);
  dialog.setWindowTitle(QStringLiteral("Select channel color"));
  if (UiServices::Current().ShowModal(dialog) != QDialog::Accepted)
    return;
  const QColor c = dialog.selectedColor();
  AdvOfficeColorSelectorChannelSelectColor(static_cast<TColor>(c.red()) | static_cast<TColor>(c.green()) << 8 |
                                           static_cast<TColor>(c.blue()) << 16);
}

void TFormPlotChannel::AdvOfficePenStyleSelectorChannelSelect(int item) {
  if (item < 0 || item >= static_cast<int>(kItemStyles.size()))
    return;
  // Keeps the style being replaced for ActionResetExecute: going from Dot to Dash, item 2, leaves
  // Dot here.
  LineStyle = PlotChannel->LineStyle();
  PlotChannel->SetLineStyle(kItemStyles[static_cast<std::size_t>(item)]);
}

void TFormPlotChannel::SetStyleButtonStyle(kr::PlotLineStyle style) {
  const auto found = std::find(kItemStyles.begin(), kItemStyles.end(), style);
  if (found == kItemStyles.end()) {
    if (Logger)
      Logger->Error("Unknown Button Style");
    return;
  }
  // The position in the table is the item's index, so DashDot selects item 3.
  Row->AdvOfficePenStyleSelectorChannel->setCurrentIndex(static_cast<int>(found - kItemStyles.begin()));
}

void TFormPlotChannel::ActionResetExecute(QObject* sender) {
  const TMethodLog log(Logger, "ActionResetExecute", channelText("ActionResetExecute (Ch %d)", ChannelIndex));
  PlotChannel->SetColor(ToQColor(ResetColor));
  PlotChannel->SetLineStyle(LineStyle);
  // Set before the brightness is reset, because a slider change recolours the trace from
  // BaseColor.
  BaseColor = ResetColor;
  InvertedColor = InvertColor(BaseColor);
  Row->ResetBrightness();
  if (sender && PlotContext->Window) {
    PlotContext->Window->ChannelNamesChanged();
    PlotContext->Window->ChannelColorChanged(this);
  }
}

void TFormPlotChannel::ActionDisplayChannelExecute(bool visible) {
  const TMethodLog log(Logger, "ActionDisplayChannelExecute",
                       channelText("ActionDisplayChannelExecute (Ch %d)", ChannelIndex));
  // The trace comes first because the marks are placed according to whether the channel is
  // visible.
  PlotChannel->SetVisible(visible);
  SetMarkupVisibility(visible);
}

double TFormPlotChannel::GetXIncrement() const {
  const kr::XValues& x = Model.PlotData.X;
  // The step comes from the first two points: X values 0, 2.5 and 5 give 2.5.
  return x.size() >= 2 ? x[1] - x[0] : 1.0;
}

void TFormPlotChannel::SendToDAC() {
  if (Logger)
    Logger->Info("SendToDAC");
  if (Model.RawData.Y.empty())
    UiServices::Current().MessageBox(QStringLiteral("There is no data to send to the DAC!"),
                                     QStringLiteral("Send To DAC"), UiServices::mkWarning, UiServices::mbOK);
}
