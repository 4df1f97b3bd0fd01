#include "kr5/channels/TFormInfoEdit.h"

#include "kr5/core/UiServices.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kFirstWidth = 8;
constexpr int kLastWidth = 20;

QString fileNamePart(const QString& path) {
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char(':')));
  return path.mid(cut + 1);
}

QIcon swatch(const QColor& color) {
  QPixmap pixmap(14, 14);
  pixmap.fill(color);
  return QIcon(pixmap);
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
  AdvOfficeComboBoxSampleWidth->setCurrentIndex(6);
  AdvOfficeComboBoxSampleWidth->setToolTip(QStringLiteral("Select the width of the channel data"));
  AdvOfficeComboBoxSampleWidth->setAccessibleName(QStringLiteral("Sample Width"));
  LabelBits = new QLabel(QStringLiteral("Bits"), this);
  LabelSamplingRate = new QLabel(QStringLiteral("Sampling Rate:"), this);
  AdvEditSamplingRate = new QLineEdit(QStringLiteral("100"), this);
  AdvEditSamplingRate->setMaxLength(10);
  AdvEditSamplingRate->setToolTip(QStringLiteral("Enter the imported data sampling rate"));
  AdvEditSamplingRate->setAccessibleName(QStringLiteral("Sampling Rate"));
  LabelSamplingRateUnits = new QLabel(QStringLiteral("MHz"), this);
  for (QWidget* widget : {static_cast<QWidget*>(LabelSampleWidth), static_cast<QWidget*>(AdvOfficeComboBoxSampleWidth),
                          static_cast<QWidget*>(LabelBits), static_cast<QWidget*>(LabelSamplingRate),
                          static_cast<QWidget*>(AdvEditSamplingRate), static_cast<QWidget*>(LabelSamplingRateUnits)})
    settings->addWidget(widget);
  settings->addStretch(1);
  if (hideSampleWidth) {
    // Out of view and out of the tab order from the start.
    for (QWidget* widget : {static_cast<QWidget*>(LabelSampleWidth),
                            static_cast<QWidget*>(AdvOfficeComboBoxSampleWidth), static_cast<QWidget*>(LabelBits)})
      widget->hide();
    AdvOfficeComboBoxSampleWidth->setFocusPolicy(Qt::NoFocus);
  }

  RichEdit = new QTextEdit(this);
  RichEdit->setAcceptRichText(true);
  RichEdit->setTabChangesFocus(false);
  RichEdit->setAccessibleName(QStringLiteral("Notes"));
  RichEdit->setFont(QFont(QStringLiteral("Arial"), 10));
  auto* bar = new QWidget(this);
  buildToolBar(bar);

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
  column->addWidget(bar);
  column->addWidget(RichEdit, 1);
  column->addLayout(buttons);

  connect(AdvEditName, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
  connect(AdvGlowButtonSave, &QPushButton::clicked, this, &QDialog::accept);
  connect(AdvGlowButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(AdvGlowButtonSelectDefaultDirectory, &QPushButton::clicked, this,
          [this] { AdvGlowButtonSelectDefaultDirectoryClick(); });
  connect(AdvGlowButtonSelectFile, &QPushButton::clicked, this, [this] { AdvGlowButtonSelectFileClick(); });
  connect(RichEdit, &QTextEdit::currentCharFormatChanged, this, [this] { RichEditSelectionChange(); });
}

QAction* TFormInfoEdit::addFormatAction(QWidget* bar, const char* caption, const QString& glyph,
                                        const QKeySequence& keys) {
  auto* action = new QAction(QString::fromUtf8(caption), this);
  action->setIconText(glyph);
  action->setShortcut(keys);
  action->setToolTip(QString(QString::fromUtf8(caption)).remove(QLatin1Char('&')));
  addAction(action);
  auto* button = new QToolButton(bar);
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->layout()->addWidget(button);
  return action;
}

void TFormInfoEdit::buildToolBar(QWidget* bar) {
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  QAction* setup = addFormatAction(bar, "Print Set&up...", QStringLiteral("Setup"), {});
  QAction* undo = addFormatAction(bar, "&Undo", QStringLiteral("Undo"), QKeySequence(QStringLiteral("Ctrl+Z")));
  QAction* bullets = addFormatAction(bar, "&Bullets", QStringLiteral("\u2022"), {});
  QAction* right = addFormatAction(bar, "Align &Right", QStringLiteral("Right"), {});
  QAction* center = addFormatAction(bar, "&Center", QStringLiteral("Center"), {});
  QAction* left = addFormatAction(bar, "Align &Left", QStringLiteral("Left"), {});
  QAction* underline = addFormatAction(bar, "&Underline", QStringLiteral("U"), QKeySequence(QStringLiteral("Ctrl+U")));
  QAction* italic = addFormatAction(bar, "&Italic", QStringLiteral("I"), QKeySequence(QStringLiteral("Ctrl+I")));
  QAction* bold = addFormatAction(bar, "&Bold", QStringLiteral("B"), QKeySequence(QStringLiteral("Ctrl+B")));
  QAction* print = addFormatAction(bar, "&Print...", QStringLiteral("Print"), QKeySequence(QStringLiteral("Ctrl+P")));
  QAction* date = addFormatAction(bar, "Insert date and time...", QStringLiteral("Date"), {});
  for (QAction* action : {bullets, right, center, left, underline, italic, bold})
    action->setCheckable(true);

  AdvOfficeFontSelector = new QFontComboBox(bar);
  AdvOfficeFontSelector->setToolTip(QStringLiteral("Select font"));
  AdvOfficeFontSelector->setAccessibleName(QStringLiteral("Font"));
  AdvOfficeFontSelector->setCurrentFont(QFont(QStringLiteral("Arial")));
  AdvOfficeFontSelector->setMaximumWidth(120);
  AdvOfficeFontSizeSelector = new QComboBox(bar);
  AdvOfficeFontSizeSelector->setEditable(true);
  for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    AdvOfficeFontSizeSelector->addItem(QString::number(size));
  AdvOfficeFontSizeSelector->setCurrentText(QStringLiteral("10"));
  AdvOfficeFontSizeSelector->setToolTip(QStringLiteral("Select font size"));
  AdvOfficeFontSizeSelector->setAccessibleName(QStringLiteral("Font size"));
  AdvOfficeColorSelector = new QToolButton(bar);
  AdvOfficeColorSelector->setToolTip(QStringLiteral("Select text color"));
  AdvOfficeColorSelector->setAccessibleName(QStringLiteral("Text color"));
  AdvOfficeColorSelector->setIcon(swatch(Qt::black));
  row->addWidget(AdvOfficeFontSelector);
  row->addWidget(AdvOfficeFontSizeSelector);
  row->addWidget(AdvOfficeColorSelector);
  row->addStretch(1);

  const auto mergeFormat = [this](const QTextCharFormat& format) {
    RichEdit->mergeCurrentCharFormat(format);
    RichEdit->setFocus();
  };
  connect(bold, &QAction::triggered, this, [mergeFormat](bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeFormat(f);
  });
  connect(italic, &QAction::triggered, this, [mergeFormat](bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeFormat(f);
  });
  connect(underline, &QAction::triggered, this, [mergeFormat](bool on) {
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeFormat(f);
  });
  for (auto [action, align] :
       {std::pair{left, Qt::AlignLeft}, std::pair{center, Qt::AlignHCenter}, std::pair{right, Qt::AlignRight}})
    connect(action, &QAction::triggered, this, [this, a = align] { RichEdit->setAlignment(a); });
  connect(bullets, &QAction::triggered, this, [this](bool on) {
    QTextCursor cursor = RichEdit->textCursor();
    if (on) {
      cursor.createList(QTextListFormat::ListDisc);
    } else if (QTextList* list = cursor.currentList()) {
      list->remove(cursor.block());
      QTextBlockFormat plain = cursor.blockFormat();
      plain.setIndent(0);
      cursor.setBlockFormat(plain);
    }
  });
  connect(undo, &QAction::triggered, RichEdit, &QTextEdit::undo);
  connect(date, &QAction::triggered, this, [this] { ActionInsertDateTimeExecute(); });
  connect(setup, &QAction::triggered, this, [this] {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    UiServices::Current().ShowModal(dialog);
  });
  connect(print, &QAction::triggered, this, [this] {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (UiServices::Current().ShowModal(dialog) == QDialog::Accepted)
      RichEdit->document()->print(&printer);
  });
  connect(AdvOfficeFontSelector, &QFontComboBox::currentFontChanged, this, [mergeFormat](const QFont& font) {
    QTextCharFormat f;
    f.setFontFamilies({font.family()});
    mergeFormat(f);
  });
  connect(AdvOfficeFontSizeSelector, &QComboBox::textActivated, this, [mergeFormat](const QString& text) {
    bool ok = false;
    const double size = text.toDouble(&ok);
    if (!ok || size <= 0)
      return;
    QTextCharFormat f;
    f.setFontPointSize(size);
    mergeFormat(f);
  });
  connect(AdvOfficeColorSelector, &QToolButton::clicked, this, [this, mergeFormat] {
    QColorDialog dialog(RichEdit->textColor(), this);
    if (UiServices::Current().ShowModal(dialog) != QDialog::Accepted)
      return;
    QTextCharFormat f;
    f.setForeground(dialog.selectedColor());
    mergeFormat(f);
    showSelectionColor(dialog.selectedColor());
  });
}

void TFormInfoEdit::showSelectionColor(const QColor& color) {
  LastSelectionColor = color.rgb();
  AdvOfficeColorSelector->setIcon(swatch(color));
}

void TFormInfoEdit::RichEditSelectionChange() {
  const QTextCharFormat format = RichEdit->currentCharFormat();
  const QColor color = format.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : format.foreground().color();
  if (color.rgb() != LastSelectionColor)
    showSelectionColor(color);
  const QString family = format.font().family();
  if (family != LastSelectionFontName) {
    LastSelectionFontName = family;
    const QSignalBlocker blocker(AdvOfficeFontSelector);
    AdvOfficeFontSelector->setCurrentFont(QFont(family));
  }
  const int size = qRound(format.fontPointSize() > 0 ? format.fontPointSize() : RichEdit->font().pointSizeF());
  if (size != LastSelectionFontSize) {
    LastSelectionFontSize = size;
    AdvOfficeFontSizeSelector->setCurrentText(QString::number(size));
  }
}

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

void TFormInfoEdit::ShowSampleWidthControls(bool shown) {
  for (QWidget* widget : {static_cast<QWidget*>(LabelSamplingRate), static_cast<QWidget*>(AdvEditSamplingRate),
                          static_cast<QWidget*>(LabelSamplingRateUnits), static_cast<QWidget*>(LabelSampleWidth),
                          static_cast<QWidget*>(AdvOfficeComboBoxSampleWidth), static_cast<QWidget*>(LabelBits)})
    widget->setVisible(shown);
  AdvOfficeComboBoxSampleWidth->setFocusPolicy(shown ? Qt::StrongFocus : Qt::NoFocus);
}

void TFormInfoEdit::SetSampleWidthEnabled(bool enabled) {
  AdvOfficeComboBoxSampleWidth->setEnabled(enabled);
  AdvEditSamplingRate->setEnabled(enabled);
}

void TFormInfoEdit::SetSampleWidth(int bits) {
  const QString text = QString::number(bits);
  int item = AdvOfficeComboBoxSampleWidth->findText(text);
  if (item < 0) {
    AdvOfficeComboBoxSampleWidth->addItem(text);
    item = AdvOfficeComboBoxSampleWidth->count() - 1;
  }
  AdvOfficeComboBoxSampleWidth->setCurrentIndex(item);
}

int TFormInfoEdit::SelectedSampleWidth() const { return AdvOfficeComboBoxSampleWidth->currentText().toInt(); }

void TFormInfoEdit::AdvGlowButtonSelectDefaultDirectoryClick() {
  AdvEditDataFile->setText(dataFolder_ + DefaultFolder + fileNamePart(AdvEditDataFile->text()));
}

void TFormInfoEdit::AdvGlowButtonSelectFileClick() {
  const QString current = AdvEditDataFile->text();
  QFileDialog dialog(this, SaveDialogTitle, QFileInfo(current).path());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // "Channel Files | *_1.Time_Domain_Data" in the form the dialog reads.
  const QStringList filter = SaveDialogFilter.split(QLatin1Char('|'));
  if (filter.size() == 2)
    dialog.setNameFilter(QStringLiteral("%1 (%2)").arg(filter[0].trimmed(), filter[1].trimmed()));
  dialog.selectFile(fileNamePart(current));
  if (UiServices::Current().ShowModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    AdvEditDataFile->setText(dialog.selectedFiles().constFirst());
}

void TFormInfoEdit::ActionInsertDateTimeExecute() {
  const QLocale locale;
  const QDateTime now = QDateTime::currentDateTime();
  RichEdit->textCursor().insertText(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                    locale.toString(now.time(), QLocale::LongFormat));
}
