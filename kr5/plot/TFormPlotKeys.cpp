/*
 * Turns key presses in a plot window into the same command handlers that the menus and buttons
 * use. PlotKeyDown takes the Ctrl combinations first and returns, so the arrows and plain digits
 * are reached only without Ctrl. The key is passed by reference, and setting it to 0 tells the
 * caller that nothing is left to handle. The two helpers at the end depend on the plot type and
 * check it themselves, so PlotKeyDown calls them without a test.
 */
#include "kr5/readouts/TFormHistogramReadouts.h"
#include "kr5/readouts/TPlotReadoutForms.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TFormPlotChannelsPanel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/UiServices.h"
#include "kr5/plot/TFormPlot.h"

#include <QAction>
#include <QCheckBox>

namespace {

// An action that has not been created counts as disabled, so the key handler needs no null checks
// of its own.
bool enabled(const QAction* action) { return action && action->isEnabled(); }

} // namespace

// The plot's keyboard commands. Ctrl with a letter runs a window command;
// without Ctrl the arrows step the mouse pointer (and with it the cursor
// readout) and the digits pick channels. A consumed key comes back as 0.
void TFormPlot::PlotKeyDown(QObject*, int& key, Qt::KeyboardModifiers shift) {
  const TMethodLog log(Logger, "PlotKeyDown");
  if (shift & Qt::ControlModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
      // The digit is used directly as an index: Ctrl+3 takes entry 3, provided the list has one
      // and the plot has at least 3 channels.
      const std::size_t entry = static_cast<std::size_t>(key - Qt::Key_0);
      if (entry < ReimportActions.size() && static_cast<int>(entry) <= PlotInfo->ChannelCount)
        ActionReimportChannelDataExecute(ReimportActions[entry]);
      return;
    }
    bool consumed = true;
    switch (key) {
    case Qt::Key_A:
      if (enabled(ActionAnnotationAdd))
        ActionAnnotationAddExecute();
      break;
    case Qt::Key_C:
      if (enabled(ActionCursorReadout))
        ActionCursorReadout->trigger();
      break;
    case Qt::Key_D:
      if (enabled(ActionSendToDAC))
        ActionSendToDACExecute();
      break;
    case Qt::Key_E:
      if (enabled(ActionCopyToClipboard))
        ActionCopyToClipboardExecute();
      break;
    case Qt::Key_F:
      if (enabled(ActionFFT))
        ActionFFTExecute();
      break;
    case Qt::Key_H:
      if (enabled(ActionHistogram))
        ActionHistogramExecute();
      break;
    case Qt::Key_I:
      ActionSaveImagePNGExecute();
      break;
    case Qt::Key_L:
      ActionLoadPlotExecute();
      break;
    case Qt::Key_M:
      toggleMissingCodes();
      break;
    case Qt::Key_P:
      if (enabled(ActionPrintPlot))
        ActionPrintPlotExecute();
      break;
    case Qt::Key_R:
      if (enabled(ActionPlotReadouts))
        ActionPlotReadoutsExecute();
      break;
    case Qt::Key_S:
      ActionSavePlotExecute();
      break;
    case Qt::Key_T:
      if (enabled(ActionTimeDomain))
        ActionTimeDomainExecute();
      break;
    case Qt::Key_W:
      dumpFFTStats();
      // The command has run, but the key is left set for the caller, as it is for Y below.
      consumed = false;
      break;
    case Qt::Key_Y:
      if (enabled(ActionYFullScale))
        ActionYFullScaleExecute();
      consumed = false;
      break;
    case Qt::Key_Z:
      if (enabled(ActionResetZoom))
        ActionResetZoomExecute();
      break;
    default:
      consumed = false;
      break;
    }
    if (consumed)
      key = 0;
    return;
  }
  if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
    // Shift is tested before Alt, so both together give 5. With Alt alone, Right moves the pointer
    // from x 100 to 125.
    const int step = (shift & Qt::ShiftModifier) ? 5 : (shift & Qt::AltModifier) ? 25 : 1;
    // Screen coordinates grow downwards, so Up subtracts from y and Down adds to it.
    QPoint at = UiServices::Current().CursorPosition();
    if (key == Qt::Key_Left)
      at.rx() -= step;
    else if (key == Qt::Key_Right)
      at.rx() += step;
    else if (key == Qt::Key_Up)
      at.ry() -= step;
    else
      at.ry() += step;
    UiServices::Current().SetCursorPosition(at);
    key = 0;
    return;
  }
  if (key == Qt::Key_0) {
    if (ChannelsPanel)
      ChannelsPanel->ToggleAutoHideState();
  } else if (key >= Qt::Key_1 && key <= Qt::Key_9) {
    const int number = key - Qt::Key_0;
    // Digit 1 stands for Channels[0]. The number must fit both the plot's channel count and the
    // list itself, and the entry may still be null.
    if (number <= PlotInfo->ChannelCount && number <= static_cast<int>(Channels.size()) && Channels[number - 1])
      Channels[number - 1]->ActionSelectedExecute(nullptr);
  }
}

// Works only for plot type 3, and by way of the check box. If the readout form is missing or the
// box is disabled, the key does nothing.
void TFormPlot::toggleMissingCodes() {
  if (PlotType != 3)
    return;
  const TPlotReadoutForms* forms = readoutForms();
  QCheckBox* box =
      forms && forms->HistogramReadouts ? forms->HistogramReadouts->HTMLCheckBoxDisplayMissingCodes : nullptr;
  if (box && box->isEnabled())
    box->setChecked(!box->isChecked());
}

void TFormPlot::dumpFFTStats() {
  // Types 2 and 6 are the FFT plots. A window without readouts gets the same message, as there is
  // nothing to take the figures from.
  if ((PlotType != 2 && PlotType != 6) || !Readouts) {
    UiServices::Current().MessageBox(
        QStringLiteral("FFT stats can only be dumped when you are displaying an FFT plot."), QString(),
        UiServices::mkInformation, UiServices::mbOK);
    return;
  }
  const bool twoTone = PlotType == 6;
  // Type 6 writes to a log of its own, so the two kinds do not mix in one file. The path is joined
  // as it stands, so ExportPath has to end in a separator.
  Readouts->DumpFFTStats(Environment.ExportPath + (twoTone ? "2ToneFFTLog.txt" : "FFTLog.txt"), twoTone);
}
