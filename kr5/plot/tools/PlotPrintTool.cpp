/*
 * Prints the plot, copies it to the clipboard and swaps colours around a print. The constructor
 * takes the print colours from the environment and registers the before and after handlers with
 * the surface. The before handler saves the screen colours and applies the print ones; the after
 * handler puts them back, relying on the order in which they were saved. The window's channel list
 * therefore has to stay the same between the two.
 */
#include "kr5/plot/tools/PlotPrintTool.h"

#include "kr5/channelmodel/TPlotEnvironment.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/UiServices.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/plot/tools/PlotAppearanceTool.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

PlotPrintTool::PlotPrintTool(TFormPlot& window, kr::PlotSurface& surface, const TPlotEnvironment& environment,
                             int channelCount)
    : PlotTool(window, surface), PrintBackgroundColor(environment.PrintBackgroundColor),
      PrintGridColor(environment.PrintGridColor) {
  // The count is limited to 0 to 4 before it is used as an iterator offset: 6 takes four colours,
  // and -1 takes none.
  const auto count = static_cast<std::ptrdiff_t>(std::clamp(channelCount, 0, 4));
  PrintChannelColors.assign(environment.PrintChannelColors.begin(), environment.PrintChannelColors.begin() + count);
  surface_.OnBeforePrint = [this] { PlotBeforePrint(); };
  surface_.OnAfterPrint = [this] { PlotAfterPrint(); };
}

void PlotPrintTool::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  if (!(shift & Qt::ControlModifier))
    return;
  // Ctrl+P and Ctrl+E are consumed even when their command is disabled, so nothing else reacts to
  // them.
  if (key == Qt::Key_P) {
    if (window_.Action("ActionPrintPlot")->isEnabled())
      ActionPrintPlotExecute();
    key = 0;
  } else if (key == Qt::Key_E) {
    if (window_.Action("ActionCopyToClipboard")->isEnabled())
      ActionCopyToClipboardExecute();
    key = 0;
  }
}

void PlotPrintTool::DataChanged(bool hasPoints) {
  window_.Action("ActionPrintPlot")->setEnabled(hasPoints);
  window_.Action("ActionCopyToClipboard")->setEnabled(hasPoints);
}

void PlotPrintTool::ActionPrintPlotExecute() {
  const TMethodLog log(logger_, "ActionPrintPlotExecute");
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, &window_);
  // A cancelled dialog ends here, before any colour has been touched.
  if (UiServices::Current().ShowModal(dialog) != QDialog::Accepted)
    return;
  surface_.Print(printer);
}

void PlotPrintTool::ActionCopyToClipboardExecute() {
  const TMethodLog log(logger_, "ActionCopyToClipboardExecute");
  surface_.CopyToClipboard();
}

void PlotPrintTool::PlotBeforePrint() {
  const TMethodLog log(logger_, "PlotBeforePrint");
  PlotAppearanceTool& look = window_.Appearance();
  surface_.BeginUpdate();
  // PlotAfterPrint reads this array by index, so the order here and there must match. It is filled
  // before the selector calls below replace the colours.
  saved_ = {look.BackgroundStartColor, look.BackgroundStopColor, look.MajorGridColor, look.MinorGridColor,
            look.AxisColor};
  SavedChannelColors.clear();
  for (std::size_t k = 0; k < window_.Channels.size(); ++k) {
    TFormPlotChannel* channel = window_.Channels[k];
    if (channel == nullptr)
      continue;
    // Missing channels get no entry. With channels A, none, C the saved colours are A at 0 and C
    // at 1, while the print colour is still chosen by window position, 2 for C.
    SavedChannelColors.push_back(channel->BaseColor);
    // The trace colour is kept apart from the base colour because it can differ in brightness, and
    // SetChannelColor is about to replace it.
    savedTraceColors_.push_back(channel->PlotChannel->Color());
    // A channel beyond the list of print colours prints in its screen colour.
    if (k < PrintChannelColors.size())
      channel->SetChannelColor(PrintChannelColors[k], 1.0);
  }
  look.AdvOfficeColorSelectorBackgroundStartSelectColor(PrintBackgroundColor);
  look.AdvOfficeColorSelectorBackgroundStopSelectColor(PrintBackgroundColor);
  look.AdvOfficeColorSelectorMajorGridSelectColor(PrintGridColor);
  look.AdvOfficeColorSelectorMinorGridSelectColor(PrintGridColor);
  look.AdvOfficeColorSelectorAxisSelectColor(PrintGridColor);
  surface_.EndUpdate();
}

void PlotPrintTool::PlotAfterPrint() {
  const TMethodLog log(logger_, "PlotAfterPrint");
  PlotAppearanceTool& look = window_.Appearance();
  surface_.BeginUpdate();
  std::size_t saved = 0;
  for (TFormPlotChannel* channel : window_.Channels) {
    // Skips missing channels just as saving did, which keeps the index in step, and stops
    // restoring once the saved colours run out.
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
  look.AdvOfficeColorSelectorBackgroundStartSelectColor(saved_[0]);
  look.AdvOfficeColorSelectorBackgroundStopSelectColor(saved_[1]);
  look.AdvOfficeColorSelectorMajorGridSelectColor(saved_[2]);
  look.AdvOfficeColorSelectorMinorGridSelectColor(saved_[3]);
  look.AdvOfficeColorSelectorAxisSelectColor(saved_[4]);
  surface_.EndUpdate();
}
