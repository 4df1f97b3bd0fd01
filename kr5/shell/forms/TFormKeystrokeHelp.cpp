/*
 * Turns a static table of key and function texts into a fixed-size window, one strip per row. A
 * function text passes through two steps: FunctionText puts in the current quick-access folder,
 * then DisplayText turns ampersand marks into underlined HTML. The constructor does this once and
 * each show does it again, because the folder comes from the data module, which may not exist yet
 * when the window is made. ShowKeystrokeHelp shows or hides the shared instance, and a key press
 * hides it without destroying it.
 */
#include "kr5/shell/forms/TFormKeystrokeHelp.h"

#include "kr5/shell/TData.h"
#include "kr5/shell/forms/TFormMain.h"
#include "kr5/shell/forms/WindowPlacement.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TFormKeystrokeHelp* FormKeystrokeHelp = nullptr;

const TFormKeystrokeHelp::Row TFormKeystrokeHelp::Rows[RowCount] = {
    {"Keystroke", "Function", 0},
    {"Alt-C", "&Capture data from the selected hardware, save it to C:\\Temp\\Data.dat and display it as an FFT plot.",
     2},
    {"Alt-E", "&Equally size plots vertically.", 1},
    {"Alt-K", "Same as Alt-C but forces FFT to display in a new plot.", 1},
    {"Alt-L",
     "&Load C:\\Temp\\Data.dat and display it as an FFT plot (for Kestrion 4 data or 1 or 2 column ASCII text.", 2},
    {"Ctrl-A", "&Add an annotation to plot.", 1},
    {"Ctrl-C", "Toggle plot display &Cursor readout.", 1},
    {"Ctrl-D", "Send active channel data to &DAC.", 1},
    {"Ctrl-E", "Copy plot image to the clipboard in &EMF (scalable) format.", 1},
    {"Ctrl-F", "Switch to &FFT display.", 1},
    {"Ctrl-H", "Switch to &Histogram display.", 1},
    {"Ctrl-I", "Save plot &Image as a PNG file.", 1},
    {"Ctrl-L", "&Load a saved plot.", 1},
    {"Ctrl-M", "Toggle histogram &Missing codes overlay.", 1},
    {"Ctrl-P", "Copy a &Picture of the active plot to the clipboard in EMF format.", 2},
    {"Ctrl-R", "Toggle plot display parameter &Readout box.", 1},
    {"Ctrl-S", "&Save this plot to disk.", 1},
    {"Ctrl-T", "Switch to &Time Domain display.", 1},
    {"Ctrl-W", "&Write FFT stats to Data/Exports/FFTStats.txt.", 1},
    {"Ctrl-Y", "Zoom &Y Axis to display full sample width (time domain display only).", 2},
    {"Ctrl-Z", "Reset &Zoom to default.", 1},
    {"Shift",
     "Hold down the shift key while dragging an exclusion area line to drag the entire exclusion area rather than "
     "resize it.",
     2},
    {"Shift-?", "Display this list.", 1},
    {"1, 2, 3, or 4", "Makes channel &1, &2, &3 or &4 the active channel.", 1},
    {"0", "Toggles between showing only the active channel, and showing all channels.", 2},
    {"Ctrl-1 - Ctrl-4", "Reloads the last channel &1, &2, &3 or &4  imported data file.", 1},
    {"Ctrl-0", "Reloads the imported data file for the active channel.", 1},
    {"Arrow Keys",
     "Move the cursor on the plot. Ctrl, Shift & Alt accelerate accelerate cursor motion to varying degrees.", 2},
};

namespace {
constexpr int ClientWidth = 372;
constexpr int KeyWidth = 80;
constexpr int HeaderHeight = 22;
constexpr int OneLineHeight = 19;
constexpr int TwoLineHeight = 33;
constexpr int CloseLabelHeight = 20;

// 0 lines gives 22 pixels, 1 gives 19 and any other count gives 33.
int rowHeight(int lines) { return lines == 0 ? HeaderHeight : lines == 1 ? OneLineHeight : TwoLineHeight; }
} // namespace

TFormKeystrokeHelp::TFormKeystrokeHelp(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("FormKeystrokeHelp");
  setWindowTitle("Keystrokes");
  QFont font("Tahoma");
  font.setPixelSize(11);
  setFont(font);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 2);
  layout->setSpacing(0);
  for (const Row& row : Rows) {
    auto* strip = new QFrame(this);
    strip->setObjectName("KeystrokeRow");
    // At least the row's height; more when the text takes more lines in
    // the fonts at hand, so that every row stays whole.
    strip->setMinimumHeight(rowHeight(row.Lines));
    auto* rowLayout = new QHBoxLayout(strip);
    rowLayout->setContentsMargins(2, 0, 2, 0);
    auto* key = new QLabel(QString::fromUtf8(row.Key), strip);
    key->setFixedWidth(KeyWidth);
    auto* function = new QLabel(DisplayText(FunctionText(row, quickAccessFolder())), strip);
    functions_.push_back(function);
    function->setTextFormat(Qt::RichText);
    function->setWordWrap(true);
    if (row.Lines == 0) {
      QFont bold = font;
      bold.setBold(true);
      key->setFont(bold);
      function->setFont(bold);
    }
    rowLayout->addWidget(key);
    rowLayout->addWidget(function, 1);
    layout->addWidget(strip);
  }
  LabelClose = new QLabel("(Press any key to close this window)", this);
  LabelClose->setObjectName("LabelClose");
  LabelClose->setAlignment(Qt::AlignCenter);
  LabelClose->setContentsMargins(2, 0, 2, 0);
  LabelClose->setFixedHeight(CloseLabelHeight);
  layout->addWidget(LabelClose);
  // The labels wrap, so the height depends on the width: the layout is asked for its height at 372
  // pixels, then both are fixed.
  setFixedSize(ClientWidth, layout->totalHeightForWidth(ClientWidth));
}

// Takes plain text and escapes it character by character. "&Load" becomes an underlined L followed
// by "oad", while the ampersand in "Shift & Alt" has a space after it and stays visible. An
// ampersand at the very end is also shown as it is.
QString TFormKeystrokeHelp::DisplayText(const QString& text) {
  QString shown;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == '&' && i + 1 < text.size() && text[i + 1].isLetterOrNumber()) {
      shown += "<u>" + QString(text[++i]).toHtmlEscaped() + "</u>";
      continue;
    }
    shown += QString(c).toHtmlEscaped();
  }
  return shown;
}

// The file is named as the keys write and read it: a folder that tells
// capitals apart would not find "Data.dat".
QString TFormKeystrokeHelp::FunctionText(const Row& row, const QString& quickAccessFolder) {
  // The full path is replaced before the bare folder: the other way round, a different folder
  // would already stand in the path and the file name would no longer be matched. The folder must
  // end in a separator, as the file name is joined straight on.
  return QString::fromUtf8(row.Function)
      .replace("C:\\Temp\\Data.dat", quickAccessFolder + TFormMain::QuickDataFile)
      .replace("C:\\Temp\\", quickAccessFolder);
}

// Where the quick-capture keys keep their files: the data module's folder
// once it is there.
QString TFormKeystrokeHelp::quickAccessFolder() {
  return Data ? QDir::toNativeSeparators(Data->QuickAccessPath) : QStringLiteral("C:\\Temp\\");
}

void TFormKeystrokeHelp::FormKeyDown(int key) {
  // Alt alone may start an Alt combination, whose key then closes the window.
  if (key != Qt::Key_Alt)
    hide();
}

void TFormKeystrokeHelp::keyPressEvent(QKeyEvent* event) { FormKeyDown(event->key()); }

// The size is computed again after the texts, since a longer folder name can wrap onto more lines.
// Only then does size() give the right rectangle to centre on the main window. Without a main
// window the position is left alone.
void TFormKeystrokeHelp::showEvent(QShowEvent* event) {
  for (std::size_t i = 0; i < functions_.size(); ++i)
    functions_[i]->setText(DisplayText(FunctionText(Rows[i], quickAccessFolder())));
  setFixedSize(ClientWidth, layout()->totalHeightForWidth(ClientWidth));
  if (Data && Data->MainForm) {
    const QRect centred(Data->MainForm->frameGeometry().center() - rect().center(), size());
    move(KeepInside(centred, Data->MainForm->screen()->availableGeometry()).topLeft());
  }
  QWidget::showEvent(event);
}

void ShowKeystrokeHelp(bool show) {
  if (!FormKeystrokeHelp)
    return;
  if (show) {
    FormKeystrokeHelp->show();
    FormKeystrokeHelp->raise();
    // Activation asks for the keyboard focus, which the window needs to receive the key press that
    // closes it.
    FormKeystrokeHelp->activateWindow();
  } else {
    FormKeystrokeHelp->hide();
  }
}
