/*
 * Lays out the dialog for a data set's name, file, sample width, sampling rate and notes, and
 * handles its few buttons. The caller fills the fields and captions through the setters and the
 * public members, shows the dialog and reads the same members back. The two file buttons only
 * rewrite the path in the file field, keeping or offering its present file name. The notes are
 * edited through a tool bar bound to RichEdit, and nested dialogs are shown through UiServices.
 */
#include "kr5/channels/TFormInfoEdit.h"

#include "kr5/core/UiServices.h"
#include "platform/ui/richtext/RichTextToolBar.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Both ends are included, so the list starts with 13 items, 8 to 20, where the width is the index
// plus 8.
constexpr int kFirstWidth = 8;
constexpr int kLastWidth = 20;

// Cuts after the last slash or colon, whichever comes later: "C:/data/a.dat" has them at 7 and 1
// and gives "a.dat", as does "C:a.dat". With neither, both searches return -1 and the whole text
// comes back; a path ending in a slash gives an empty name.
QString fileNamePart(const QString& path) {
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char(':')));
  return path.mid(cut + 1);
}

} // namespace

TFormInfoEdit::TFormInfoEdit(QWidget* owner, bool hideSampleWidth, const QString& dataFolder)
    : QDialog(owner), dataFolder_(dataFolder) {
  resize(639, 501);
  auto* grid = new QGridLayout;
  LabelName = new QLabel(QStringLiteral("Plot Name"), this);
  AdvEditName = new QLineEdit(this);
  AdvEditName->setAccessibleName(LabelName->text());
  LabelDataFile = new QLabel(QStringLiteral("Plot Data File"), this);
  AdvEditDataFile = new QLineEdit(this);
  AdvEditDataFile->setAccessibleName(LabelDataFile->text());
  AdvGlowButtonSelectFile = new QPushButton(QStringLiteral("..."), this);
  AdvGlowButtonSelectFile->setToolTip(QStringLiteral("Select the plot data file to save"));
  AdvGlowButtonSelectFile->setAccessibleName(QStringLiteral("Browse"));
  AdvGlowButtonSelectDefaultDirectory = new QPushButton(QStringLiteral("Default"), this);
  AdvGlowButtonSelectDefaultDirectory->setToolTip(QStringLiteral("Select the default Plot Data directory"));
  grid->addWidget(LabelName, 0, 0, 1, 3);
  grid->addWidget(AdvEditName, 1, 0, 1, 3);
  grid->addWidget(LabelDataFile, 2, 0, 1, 3);
  grid->addWidget(AdvEditDataFile, 3, 0);
  grid->addWidget(AdvGlowButtonSelectFile, 3, 1);
  grid->addWidget(AdvGlowButtonSelectDefaultDirectory, 3, 2);

  auto* settings = new QHBoxLayout;
  LabelSampleWidth = new QLabel(QStringLiteral("Sample Width: "), this);
  AdvOfficeComboBoxSampleWidth = new QComboBox(this);
  for (int bits = kFirstWidth; bits <= kLastWidth; ++bits)
    AdvOfficeComboBoxSampleWidth->addItem(QString::number(bits));
  // Index 6 is 14 bits, counted from 8.
  AdvOfficeComboBoxSampleWidth->setCurrentIndex(6);
  AdvOfficeComboBoxSampleWidth->setToolTip(QStringLiteral("Select the width of the channel data"));
  AdvOfficeComboBoxSampleWidth->setAccessibleName(QStringLiteral("Sample Width"));
  LabelBits = new QLabel(QStringLiteral("Bits"), this);
  LabelSamplingRate = new QLabel(QStringLiteral("Sampling Rate:"), this);
  AdvEditSamplingRate = new QLineEdit(QStringLiteral("100"), this);
  // Only the length is limited, so whoever reads the rate has to parse the text and be ready for
  // one that is not a number.
  AdvEditSamplingRate->setMaxLength(10);
  AdvEditSamplingRate->setToolTip(QStringLiteral("Enter the imported data sampling rate"));
  AdvEditSamplingRate->setAccessibleName(QStringLiteral("Sampling Rate"));
  LabelSamplingRateUnits = new QLabel(QStringLiteral("MHz"), this);
  for (QWidget* widget : {static_cast<QWidget*>(LabelSampleWidth), static_cast<QWidget*>(AdvOfficeComboBoxSampleWidth),
                          static_cast<QWidget*>(LabelBits), static_cast<QWidget*>(LabelSamplingRate),
                          static_cast<QWidget*>(AdvEditSamplingRate), static_cast<QWidget*>(LabelSamplingRateUnits)})
    settings->addWidget(widget);
  settings->addStretch(1);
  // This hides the width controls but leaves the sampling rate in view; a later
  // ShowSampleWidthControls(true) brings them back.
  if (hideSampleWidth) {
    // Out of view and out of the tab order from the start.
    for (QWidget* widget : {static_cast<QWidget*>(LabelSampleWidth),
                            static_cast<QWidget*>(AdvOfficeComboBoxSampleWidth), static_cast<QWidget*>(LabelBits)})
      widget->hide();
    AdvOfficeComboBoxSampleWidth->setFocusPolicy(Qt::NoFocus);
  }

  RichEdit = new QTextEdit(this);
  RichEdit->setAcceptRichText(true);
  // Tab types a tab into the notes instead of moving on to the next control.
  RichEdit->setTabChangesFocus(false);
  RichEdit->setAccessibleName(QStringLiteral("Notes"));
  RichEdit->setFont(QFont(QStringLiteral("Arial"), 10));
  // Its buttons keep the short texts they have always shown, which are also
  // their names to assistive technology.
  AdvToolBar = new kr::RichTextToolBar(
      *RichEdit,
      {
          {kr::RichTextCommand::PrintSetup, "Setup", "Print Setup...", {}},
          {kr::RichTextCommand::Undo, "Undo", "Undo", {}},
          {kr::RichTextCommand::Bullets, "\u2022", "Bullets", {}},
          {kr::RichTextCommand::AlignRight, "Right", "Align Right", {}},
          {kr::RichTextCommand::AlignCentre, "Center", "Center", {}},
          {kr::RichTextCommand::AlignLeft, "Left", "Align Left", {}},
          {kr::RichTextCommand::Underline, "U", "Underline", {}},
          {kr::RichTextCommand::Italic, "I", "Italic", {}},
          {kr::RichTextCommand::Bold, "B", "Bold", {}},
          {kr::RichTextCommand::Print, "Print", "Print...", {}},
          {kr::RichTextCommand::DateTime, "Date", "Insert date and time...", {}},
          {kr::RichTextCommand::Font, {}, "Select font", "Font"},
          {kr::RichTextCommand::FontSize, {}, "Select font size", "Font size"},
          {kr::RichTextCommand::Colour, {}, "Select text color", "Text color"},
      },
      [](QDialog& dialog) { return UiServices::Current().ShowModal(dialog); }, this);
  // Every tool in view: the selectors have no place in the overflow menu.
  AdvToolBar->setMinimumWidth(AdvToolBar->sizeHint().width());
  // These three belong to the tool bar; the members are only shortcuts to them and must not be
  // used once it is gone.
  AdvOfficeFontSelector = AdvToolBar->fontSelector();
  AdvOfficeFontSizeSelector = AdvToolBar->fontSizeSelector();
  AdvOfficeColorSelector = AdvToolBar->colourSelector();

  AdvGlowButtonSave = new QPushButton(QStringLiteral("Save"), this);
  AdvGlowButtonSave->setToolTip(QStringLiteral("Save the plot information"));
  AdvGlowButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  AdvGlowButtonCancel->setToolTip(QStringLiteral("Don't save the plot information"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(AdvGlowButtonSave);
  buttons->addWidget(AdvGlowButtonCancel);

  auto* column = new QVBoxLayout(this);
  column->addLayout(grid);
  column->addLayout(settings);
  column->addWidget(AdvToolBar);
  column->addWidget(RichEdit, 1);
  column->addLayout(buttons);

  connect(AdvEditName, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
  // Save and Cancel differ only in the dialog's result. The fields are neither checked nor put
  // back, so after Cancel they still hold the user's edits and the caller must go by the result.
  connect(AdvGlowButtonSave, &QPushButton::clicked, this, &QDialog::accept);
  connect(AdvGlowButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(AdvGlowButtonSelectDefaultDirectory, &QPushButton::clicked, this,
          [this] { AdvGlowButtonSelectDefaultDirectoryClick(); });
  connect(AdvGlowButtonSelectFile, &QPushButton::clicked, this, [this] { AdvGlowButtonSelectFileClick(); });
}

// The label text is also the field's accessible name. The constructor copied it only once, so both
// have to be set again together.
void TFormInfoEdit::SetNameField(const QString& text, const QString& label, const QString& hint) {
  AdvEditName->setText(text);
  LabelName->setText(label);
  AdvEditName->setToolTip(hint);
  AdvEditName->setAccessibleName(label);
}

void TFormInfoEdit::SetDataFileField(const QString& text, const QString& label, const QString& hint) {
  AdvEditDataFile->setText(text);
  LabelDataFile->setText(label);
  AdvEditDataFile->setToolTip(hint);
  AdvEditDataFile->setAccessibleName(label);
}

// Covers the sampling rate as well as the width, unlike the constructor's hideSampleWidth.
void TFormInfoEdit::ShowSampleWidthControls(bool shown) {
  for (QWidget* widget : {static_cast<QWidget*>(LabelSamplingRate), static_cast<QWidget*>(AdvEditSamplingRate),
                          static_cast<QWidget*>(LabelSamplingRateUnits), static_cast<QWidget*>(LabelSampleWidth),
                          static_cast<QWidget*>(AdvOfficeComboBoxSampleWidth), static_cast<QWidget*>(LabelBits)})
    widget->setVisible(shown);
  AdvOfficeComboBoxSampleWidth->setFocusPolicy(shown ? Qt::StrongFocus : Qt::NoFocus);
}

// The sampling rate is locked and unlocked along with the width.
void TFormInfoEdit::SetSampleWidthEnabled(bool enabled) {
  AdvOfficeComboBoxSampleWidth->setEnabled(enabled);
  AdvEditSamplingRate->setEnabled(enabled);
}

// For 24 bits findText returns -1, so "24" is added after the 13 standard items and selected at
// index 13. The item stays, and a second call with 24 finds it instead of adding another.
void TFormInfoEdit::SetSampleWidth(int bits) {
  const QString text = QString::number(bits);
  int item = AdvOfficeComboBoxSampleWidth->findText(text);
  if (item < 0) {
    AdvOfficeComboBoxSampleWidth->addItem(text);
    item = AdvOfficeComboBoxSampleWidth->count() - 1;
  }
  AdvOfficeComboBoxSampleWidth->setCurrentIndex(item);
}

// Reads the text, not the index: an added width breaks the index plus 8 rule, as 24 at index 13
// would come out as 21.
int TFormInfoEdit::SelectedSampleWidth() const { return AdvOfficeComboBoxSampleWidth->currentText().toInt(); }

// The parts are joined without separators, so dataFolder_ and DefaultFolder must bring their own
// slashes: "/data/", "Plots/" and a field of "/tmp/a.dat" give "/data/Plots/a.dat". DefaultFolder
// is read at the click, so it can be set after construction.
void TFormInfoEdit::AdvGlowButtonSelectDefaultDirectoryClick() {
  AdvEditDataFile->setText(dataFolder_ + DefaultFolder + fileNamePart(AdvEditDataFile->text()));
}

void TFormInfoEdit::AdvGlowButtonSelectFileClick() {
  const QString current = AdvEditDataFile->text();
  // Opens in the folder of the present file; a bare file name has the path ".", the working
  // directory.
  QFileDialog dialog(this, SaveDialogTitle, QFileInfo(current).path());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // "Channel Files | *_1.Time_Domain_Data" in the form the dialog reads.
  const QStringList filter = SaveDialogFilter.split(QLatin1Char('|'));
  // The example above becomes "Channel Files (*_1.Time_Domain_Data)". Text without exactly one bar
  // sets no filter.
  if (filter.size() == 2)
    dialog.setNameFilter(QStringLiteral("%1 (%2)").arg(filter[0].trimmed(), filter[1].trimmed()));
  dialog.selectFile(fileNamePart(current));
  // constFirst needs a list that is not empty, hence the second test. On cancel the field keeps
  // its path.
  if (UiServices::Current().ShowModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    AdvEditDataFile->setText(dialog.selectedFiles().constFirst());
}

// Goes through the tool bar's own action, so what is inserted is decided there and not here.
void TFormInfoEdit::ActionInsertDateTimeExecute() { AdvToolBar->action(kr::RichTextCommand::DateTime)->trigger(); }
