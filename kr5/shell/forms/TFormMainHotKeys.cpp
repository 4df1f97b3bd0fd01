/*
 * Takes the window's key presses and runs the quick-access commands behind them. eventFilter picks
 * the presses the window may preview and passes them through keyDownShowingErrors to FormKeyDown,
 * whose result decides whether the focused control still gets the key. Alt+C and Alt+K lead to
 * QuickCapture and Alt+L to QuickLoad; the two share one raw data file, so a load brings back what
 * the last capture exported. A capture depends on its order: routing before acquiring, and
 * finished results before the files are written. resizeEvent stands apart and reports changes of
 * height to the plots.
 */
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/core/Exception.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TSetCursor.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/shell/ProgramEntry.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/forms/MainAcquisition.h"
#include "kr5/shell/forms/MainPlots.h"
#include "kr5/shell/forms/TDockingSite.h"
#include "kr5/shell/forms/TFormKeystrokeHelp.h"
#include "kr5/shell/forms/TFormMain.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>

#include <exception>
#include <optional>

namespace {

void showMessage(const QString& text) {
  UiServices::Current().MessageBox(text, ApplicationTitle, UiServices::mkInformation, UiServices::mbOK);
}

// Tests by class name along the inheritance chain, so derived edit fields count too.
bool takesText(const QWidget* widget) {
  return widget->inherits("QLineEdit") || widget->inherits("QAbstractSpinBox") || widget->inherits("QTextEdit") ||
         widget->inherits("QPlainTextEdit");
}

// An FFT action that is already checked is left alone, so a plot showing its FFT is not switched
// again.
void showAsFFT(TFormPlot& plot) {
  if (QAction* fft = plot.Action("ActionFFT"); !fft->isChecked())
    fft->trigger();
}

} // namespace

bool TFormMain::keyDownShowingErrors(int key, Qt::KeyboardModifiers shift) {
  try {
    return FormKeyDown(key, shift);
  } catch (const std::exception& e) {
    // The logger may be absent; the user sees the message either way.
    if (Logger)
      Logger->Error(e.what());
    UiServices::Current().MessageBox(QString::fromStdString(e.what()), ApplicationTitle, UiServices::mkError,
                                     UiServices::mbOK);
    return true;
  }
}

void TFormMain::QuickCapture(bool newPlot, const QString& keyName) {
  // Both refusals come before a plot is created or a route changed, so a refused key leaves the
  // plots as they were.
  if (hardware_->CurrentADCDUTs() == nullptr) {
    showMessage("You must select an ADC DUT before acquiring data.");
    return;
  }
  if (acquisition_->Continuous()) {
    QApplication::beep();
    showMessage(QString("Cannot capture via %1 during continuous capture.").arg(keyName));
    return;
  }
  // Held in an optional so that the cursor, set for Alt+C only, lasts to the end of the function
  // and not just of the if.
  std::optional<TSetCursor> busy;
  if (!newPlot)
    busy.emplace();
  // The condition reads as (newPlot or no plots) ? create : first. With two plots open Alt+C
  // reuses the first and Alt+K makes a third; with none open both create one.
  TPlotInfo* info = newPlot || Data->PlotList.empty() ? plots_->CreateNewPlot(0) : Data->PlotList.front();
  // The routing panel's selection: this plot alone takes the block.
  for (TPlotInfo* other : Data->PlotList)
    if (other != info)
      other->Plot->Disconnect();
  MainPlots::RouteTo(info);
  acquisition_->Acquire();
  TFormPlot& plot = *info->Plot;
  // Switched before the wait below, so the plot data and statistics written are those of the FFT.
  showAsFFT(plot);
  // A long block is analysed on a worker: the files are of its results.
  for (TFormPlotChannel* channel : plot.Channels)
    channel->Model.WaitForResults();
  // File names are appended directly, so the path has to end with its own separator.
  const QString folder = Data->QuickAccessPath;
  Data->MakeQuickAccessFolder();
  TFormPlotChannel& channel = *plot.Channels.front();
  channel.Export(folder + QuickDataFile, edtRawData);
  channel.Export(folder + "FFTData.dat", edtPlotData);
  // A plot without readouts leaves just the two data files.
  if (plot.Readouts) {
    plot.Readouts->DumpFFTStats(folder + "FFTStats.txt", false);
    // The user asked for the files: they are there when the command returns.
    plot.Readouts->WaitForStatisticsFiles();
  }
}

void TFormMain::QuickLoad() {
  const QString file = Data->QuickAccessPath + QuickDataFile;
  // Checked before the plot is made, so a missing file leaves no empty plot behind.
  if (!QFileInfo::exists(file)) {
    showMessage(QString("Can't find data file %1.").arg(file));
    return;
  }
  TFormPlot& plot = *plots_->CreateNewPlot(0)->Plot;
  plot.Channels.front()->Import(file);
  showAsFFT(plot);
}

void TFormMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  const int height = event->size().height();
  // The first event only records the height. After a first 600, a change of width at 600 does
  // nothing and 640 is reported once.
  if (rememberedHeight_ < 0) {
    rememberedHeight_ = height;
    return;
  }
  if (height != rememberedHeight_ && plots_) {
    rememberedHeight_ = height;
    plots_->HeightChanged();
  }
}

bool TFormMain::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  ShowKeystrokeHelp(false);
  const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
  // Tested first, because the Shift test below would also match these combinations.
  if ((shift & all) == all) {
    if (key == Qt::Key_R && Data->Persistence)
      Data->Persistence->ReadIniFile();
    else if (key == Qt::Key_W && Data->Persistence)
      Data->Persistence->WriteIniFile();
    else if (key == Qt::Key_Y && Logger)
      Logger->Error("Test Error Message");
    else if (key == Qt::Key_Z)
      throw Exception("Test Exception");
    return false;
  }
  if (shift & Qt::ShiftModifier) {
    if (key == Qt::Key_Question || key == Qt::Key_Slash)
      commands_->action("KeyboardShortcuts")->trigger();
    return false;
  }
  // Reached without Shift only, so Shift+Alt+C does nothing here, while Ctrl+Alt+C still captures.
  if (shift & Qt::AltModifier) {
    switch (key) {
    case Qt::Key_C:
      if (Logger)
        Logger->Info("Alt-C");
      QuickCapture(false, "Alt-C");
      return true;
    case Qt::Key_K:
      QuickCapture(true, "Alt-K");
      return true;
    case Qt::Key_L:
      QuickLoad();
      return true;
    case Qt::Key_E:
      plots_->SizeEqually();
      return true;
    case Qt::Key_P:
      MainMenuPlots->popup(mapToGlobal(QPoint(0, 0)));
      return true;
    case Qt::Key_U:
      MainMenuUtility->popup(mapToGlobal(QPoint(0, 0)));
      return true;
    default:
      return false;
    }
  }
  if (shift & Qt::ControlModifier)
    return false;
  // Qt numbers Left, Up, Right and Down consecutively, so the range holds exactly the four arrows.
  // Arrows and 0 to 4 go on to the control; another plain key, such as 5, is consumed.
  const bool arrow = key >= Qt::Key_Left && key <= Qt::Key_Down;
  const bool digit = key >= Qt::Key_0 && key <= Qt::Key_4;
  return !arrow && !digit;
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Each key once, at the control that has the focus, and only in this
    // window: plain keys are taken from the plots only, never from an edit
    // field, where they are typing.
    auto* widget = qobject_cast<QWidget*>(watched);
    const auto* press = static_cast<QKeyEvent*>(event);
    const bool plain = (press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == 0;
    // An unhandled key press travels up through the parents, and the focus test keeps it from
    // being taken again there. Alt+C therefore works from an edit field too, while a plain C typed
    // there stays with the field.
    if (widget != nullptr && widget == QApplication::focusWidget() && widget->window() == this &&
        !(plain && (!aqDockingSite->isAncestorOf(widget) || takesText(widget))))
      return keyDownShowingErrors(press->key(), press->modifiers());
  }
  return QMainWindow::eventFilter(watched, event);
}
