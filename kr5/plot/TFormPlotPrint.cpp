// Printing with the print colours, the frequency axis's labels and the
// full-scale zoom of the time-domain Y axis.
#include "kr5/plot/TFormPlot.h"

#include "kr5/channels/TChannelDataLink.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/UiServices.h"
#include "kr5/plot/FrequencyAxisLabel.h"
#include "platform/plot/PlotEventDetach.h"
#include "platform/plot/PlotSurface.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QSlider>

#include <cmath>

void TFormPlot::ActionPrintPlotExecute() {
  const TMethodLog log(Logger, "ActionPrintPlotExecute");
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  // The dialog works on the printer object itself, so the user's choices are already in it when
  // Print runs. Cancelling prints nothing.
  if (UiServices::Current().ShowModal(dialog) != QDialog::Accepted)
    return;
  Plot->Print(printer);
}

// Swaps the screen colours for the print colours. Each call needs its PlotAfterPrint before the
// next one, because savedTraceColors_ is emptied only there.
void TFormPlot::PlotBeforePrint() {
  const TMethodLog log(Logger, "PlotBeforePrint");
  Plot->BeginUpdate();
  // PlotAfterPrint reads these back by index, so the order here and there must stay the same.
  saved_ = {BackgroundStartColor, BackgroundStopColor, MajorGridColor, MinorGridColor, AxisColor};
  SavedChannelColors.clear();
  for (std::size_t k = 0; k < Channels.size(); ++k) {
    TFormPlotChannel* channel = Channels[k];
    if (channel == nullptr)
      continue;
    // Only existing channels are saved, so the saved lists are packed. With the slots A, null, C,
    // the colours of C are saved at index 1, while its print colour is number 2.
    SavedChannelColors.push_back(channel->BaseColor);
    savedTraceColors_.push_back(channel->PlotChannel->Color());
    // A channel beyond the end of the print colours is printed in its own colour.
    if (k < PrintChannelColors.size())
      channel->SetChannelColor(PrintChannelColors[k], 1.0);
  }
  AdvOfficeColorSelectorBackgroundStartSelectColor(PrintBackgroundColor);
  AdvOfficeColorSelectorBackgroundStopSelectColor(PrintBackgroundColor);
  AdvOfficeColorSelectorMajorGridSelectColor(PrintGridColor);
  AdvOfficeColorSelectorMinorGridSelectColor(PrintGridColor);
  AdvOfficeColorSelectorAxisSelectColor(PrintGridColor);
  Plot->EndUpdate();
}

void TFormPlot::PlotAfterPrint() {
  const TMethodLog log(Logger, "PlotAfterPrint");
  Plot->BeginUpdate();
  // Counts existing channels as PlotBeforePrint did, so Channels must not change between the two
  // calls.
  std::size_t saved = 0;
  for (TFormPlotChannel* channel : Channels) {
    if (channel == nullptr || saved >= SavedChannelColors.size())
      continue;
    // The base colour for the marks, then the trace as it was shown, with
    // the brightness the user had given it.
    channel->SetChannelColor(SavedChannelColors[saved], 1.0);
    channel->PlotChannel->SetColor(savedTraceColors_[saved]);
    ++saved;
  }
  SavedChannelColors.clear();
  savedTraceColors_.clear();
  AdvOfficeColorSelectorBackgroundStartSelectColor(saved_[0]);
  AdvOfficeColorSelectorBackgroundStopSelectColor(saved_[1]);
  AdvOfficeColorSelectorMajorGridSelectColor(saved_[2]);
  AdvOfficeColorSelectorMinorGridSelectColor(saved_[3]);
  AdvOfficeColorSelectorAxisSelectColor(saved_[4]);
  Plot->EndUpdate();
}

void TFormPlot::PlotXAxisCustomizeLabel(int, double, QString& label) {
  if ((PlotType == 2 || PlotType == 6) && PlotContext.FFTControls->XAxisFrequency)
    label = FrequencyAxisLabel(label, Plot->XAxis().Span());
}

void TFormPlot::ZoomYAxisToFullScale() {
  const TMethodLog log(Logger, "ZoomYAxisToFullScale");
  if (ActiveChannel == nullptr || PlotType != 1 || Environment.DataLink == nullptr)
    return;
  // The width in bits gives the range of codes: 12 bits set the axis from 0 to a span of 4096.
  const int bits = Environment.DataLink->GetSampleWidth();
  if (bits <= 0 || bits > 62)
    return;
  {
    // With the span handler detached, the slider is placed by the call below alone and not from
    // the new span as well.
    const kr::PlotEventDetach hold(Plot->OnYAxisSpanChange);
    Plot->YAxis().SetMinSpan(0.0, std::ldexp(1.0, bits));
  }
  SetZoomSliderPosition(VrSliderZoomYAxis, 27);
}
