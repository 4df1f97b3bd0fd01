/*
 * Finds readable ASCII data files, lets the user choose columns from one, and delivers its samples
 * interleaved in ReturnBuffer. Each file becomes a record in records_, read by its own thread; the
 * thread's serial number comes back through results_ to threadDone, which uses the record's
 * Override and ReturnRequested flags to choose between refreshing the display, finishing an import
 * and listing the file. Those flags must be set before start, because the thread's constructor
 * prepares the record from them. ImportFileList, waiting_ and reading_ only borrow records, so
 * they must be emptied whenever stopAll frees them. ImportFile takes the same path without the
 * lists, waiting in a local event loop.
 */
#include "kr5/channels/import/TFormImportASCIIData.h"

#include "kr5/channels/DataFolders.h"
#include "kr5/channels/ModuleLogger.h"
#include "kr5/channels/import/TImportFileInfo.h"
#include "kr5/core/FoundFiles.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Enough threads to keep the disk busy without one per file of a big folder.
constexpr int kThreadsAtOnce = 4;
// Copied into each record as LinesToSample, which threadDone uses as the fewest rows a listed file
// may have and UpdateDisplay as the most rows the grid shows.
constexpr int kLinesToSample = 1024;

// Entries keep their leading dot because GetImportFileList compares them with the name from its
// last dot onwards: "data.tar.gz" is tested as ".gz".
const QStringList kExcludedExtensions{".7z",   ".a",   ".ace",  ".ar",  ".arc", ".bmp", ".bz2", ".cpio", ".dll", ".exe",
                                      ".gz",   ".iso", ".jpg",  ".lha", ".lz",  ".lzh", ".png", ".rar",  ".rz",  ".s7z",
                                      ".shar", ".tar", ".tbz2", ".tlx", ".tzg", ".uha", ".xar", ".zip"};

// The button is created without a parent; the layout it is added to later gives it one, which then
// deletes it. Both texts are read as Latin-1, so UTF-8 literals would show wrongly.
QPushButton* button(const char* text, const char* hint) {
  auto* b = new QPushButton(QString::fromLatin1(text));
  b->setToolTip(QString::fromLatin1(hint));
  return b;
}

} // namespace

// Builds the widgets, applies the settings and connects the signals; only an interactive dialog
// then lists a folder. The queue's handler is threadDone, which touches widgets and so has to run
// on the GUI thread.
TFormImportASCIIData::TFormImportASCIIData(QWidget* owner, const TImportSettings& settings, const QString& fileName,
                                           bool interactive)
    : QDialog(owner), Settings(settings),
      Logger(ObtainModuleLogger("TFormImportASCIIData", "Import ASCII Data Module", 0)), Interactive(interactive),
      results_([this](TASCIIImport::Done done) { threadDone(done); }) {
  const TMethodLog log(Logger, "TFormImportASCIIData constructor");
  setWindowTitle(QStringLiteral("Import ASCII Data"));
  setObjectName(QStringLiteral("FormImportASCIIData"));
  resize(832, 590);

  AdvEditPath = new QLineEdit;
  auto* selectFolder = button("...", "Select the Import Data directory");
  auto* defaultFolder = button("Default", "Select the default Import Data directory");
  AdvOutlookListFiles = new QTreeWidget;
  AdvOutlookListFiles->setToolTip(QStringLiteral("Select file to Import"));
  AdvOutlookListFiles->setHeaderLabels({"File Name", "Samples", "Channels", "Date/Time"});
  AdvOutlookListFiles->setRootIsDecorated(false);
  const struct {
    int width;
    const char* hint;
  } fileColumns[] = {{530, "File to import"},
                     {90, "Number of samples in each channel"},
                     {60, "Number of data channels in file"},
                     {80, "File date and time"}};
  for (int column = 0; column < 4; ++column) {
    AdvOutlookListFiles->setColumnWidth(column, fileColumns[column].width);
    AdvOutlookListFiles->headerItem()->setToolTip(column, QString::fromLatin1(fileColumns[column].hint));
    if (column > 0)
      AdvOutlookListFiles->headerItem()->setTextAlignment(column, Qt::AlignCenter);
  }
  Grid = new QTableWidget;
  AdvOutlookListSelected = new QListWidget;
  AdvOutlookListSelected->setToolTip(
      QStringLiteral("Data will be interleaved in the order in which channels are listed"));
  // Dragging reorders the entries in place, and SelectedColumns reads that order, so a drag
  // changes the interleaving without any handler here.
  AdvOutlookListSelected->setDragDropMode(QAbstractItemView::InternalMove);
  AdvOutlookListSelected->setAccessibleName(QStringLiteral("Channel interleave order"));
  auto* interleaveHeader = new QLabel(QStringLiteral("Channel interleave order"));
  interleaveHeader->setToolTip(QStringLiteral("Channel data will be interleaved in the order listed"));
  interleaveHeader->setFrameShape(QFrame::StyledPanel);
  AdvEditChannelName = new QLineEdit;
  AdvEditChannelName->setToolTip(QStringLiteral("Enter channel name (name used in channel display)"));
  AdvEditSamplingRate = new QLineEdit(QStringLiteral("100"));
  AdvEditSamplingRate->setMaxLength(10);
  AdvEditSamplingRate->setToolTip(QStringLiteral("Enter the rate at which the imported data was sampled"));
  AdvOfficeComboBoxSampleWidth = new QComboBox;
  // Filling the list through the conversion keeps entry and index in step: 15 entries, 8 to 20
  // bits, then 24 and 32.
  for (int i = 0; i <= 14; ++i)
    AdvOfficeComboBoxSampleWidth->addItem(QString::number(ConvertIndexToSampleWidth(i)));
  AdvOfficeComboBoxSampleWidth->setToolTip(QStringLiteral("Select the width of the data in bits"));
  HTMLCheckBox2sComplement = new QCheckBox(QStringLiteral("2's Complement"));
  HTMLCheckBox2sComplement->setToolTip(QStringLiteral("Check if imported data is in 2's complement format"));
  // Though hidden, the box still carries state: UpdateDisplay sets it from the data type and
  // storeSettings copies it into the settings.
  HTMLCheckBox2sComplement->setVisible(false);
  AdvMemoFileData = new QPlainTextEdit;
  AdvMemoFileData->setReadOnly(true);
  AdvMemoFileData->setFont(QFont(QStringLiteral("Liberation Mono")));
  HTMLRadioButtonUnsignedInt = new QRadioButton(QStringLiteral("Unsigned Int"));
  HTMLRadioButtonSignedInt = new QRadioButton(QStringLiteral("Signed Int"));
  HTMLRadioButtonDouble = new QRadioButton(QStringLiteral("Floating Point"));
  HTMLRadioButtonHex = new QRadioButton(QStringLiteral("Hexadecimal"));
  HTMLRadioButtonBinary = new QRadioButton(QStringLiteral("Binary"));
  HTMLRadioButtonUnsignedInt->setChecked(true);
  AdvGlowButtonOverride = button("Override", "Read the file again using the specified starting line and data type");
  AdvGlowButtonImport = button("Import", "Import the selected channel file");
  AdvGlowButtonImport->setEnabled(false);
  auto* cancel = button("Cancel", "Don't import ASCII data");
  Progress = new QProgressBar;
  Progress->setVisible(false);

  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(new QLabel(QStringLiteral("Import Data Path:")));
  pathRow->addWidget(AdvEditPath, 1);
  pathRow->addWidget(selectFolder);
  pathRow->addWidget(defaultFolder);
  auto* dataPanel = new QWidget;
  auto* dataForm = new QFormLayout(dataPanel);
  dataForm->addRow(Grid);
  dataForm->addRow(interleaveHeader);
  dataForm->addRow(AdvOutlookListSelected);
  dataForm->addRow(QStringLiteral("Channel Name:"), AdvEditChannelName);
  dataForm->addRow(QStringLiteral("Sampling Rate (Megahertz):"), AdvEditSamplingRate);
  dataForm->addRow(QStringLiteral("Sample Width (Bits):"), AdvOfficeComboBoxSampleWidth);
  dataForm->addRow(HTMLCheckBox2sComplement);
  auto* filePanel = new QWidget;
  auto* fileBox = new QVBoxLayout(filePanel);
  fileBox->addWidget(new QLabel(QStringLiteral("Select the first data line by double clicking on it, then press the "
                                               "override button to read the file starting at the selected line:")));
  fileBox->addWidget(AdvMemoFileData, 1);
  fileBox->addWidget(new QLabel(QStringLiteral("Select the data format and click the override button:")));
  for (QWidget* w :
       std::initializer_list<QWidget*>{HTMLRadioButtonUnsignedInt, HTMLRadioButtonSignedInt, HTMLRadioButtonDouble,
                                       HTMLRadioButtonHex, HTMLRadioButtonBinary, AdvGlowButtonOverride})
    fileBox->addWidget(w);
  auto* tabs = new QTabWidget;
  tabs->setObjectName(QStringLiteral("AdvOfficeTabSet"));
  tabs->setTabPosition(QTabWidget::West);
  tabs->addTab(dataPanel, QStringLiteral("Data Settings"));
  tabs->addTab(filePanel, QStringLiteral("File Settings"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Progress, 1);
  buttons->addWidget(AdvGlowButtonImport);
  buttons->addWidget(cancel);
  // Installing the layout on the dialog makes the dialog the ancestor of the widgets placed in it,
  // so Qt deletes them and the member pointers need no delete.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pathRow);
  layout->addWidget(AdvOutlookListFiles, 1);
  layout->addWidget(tabs, 2);
  layout->addLayout(buttons);

  SetSampleWidth(settings.SampleWidth);
  SetSamplingRate(settings.SamplingRate);
  HTMLCheckBox2sComplement->setChecked(settings.TwosComplement);

  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(AdvGlowButtonImport, &QPushButton::clicked, this, [this] { AdvGlowButtonImportClick(); });
  connect(AdvGlowButtonOverride, &QPushButton::clicked, this, [this] { AdvGlowButtonOverrideClick(); });
  connect(AdvOutlookListFiles, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
  connect(AdvOutlookListFiles, &QTreeWidget::itemDoubleClicked, this, [this] { AdvGlowButtonImportClick(); });
  connect(AdvEditPath, &QLineEdit::editingFinished, this, [this] { pathEdited(); });
  // Row 0 holds the channel check boxes and column 0 the row numbers, so changes elsewhere in the
  // grid are ignored. The column passed on is therefore the 1-based channel number.
  connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item->row() == 0 && item->column() > 0)
      GridCheckBoxClick(item->column(), item->checkState() == Qt::Checked);
  });
  // A cursor move, even by a single click, picks the first data line for the next Override. Block
  // numbers start at 0 and FirstDataLine at 1, so a click on the twelfth line stores 12.
  connect(AdvMemoFileData, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (TImportFileInfo* info = selected())
      info->FirstDataLine = AdvMemoFileData->textCursor().blockNumber() + 1;
  });
  connect(selectFolder, &QPushButton::clicked, this, [this] {
    const QString folder = ChooseFolder(this, QStringLiteral("Select Import Directory"), Settings.ImportPath);
    if (folder.isEmpty())
      return;
    // Setting the text from code does not emit editingFinished, so pathEdited is called by hand.
    AdvEditPath->setText(folder);
    pathEdited();
  });
  connect(defaultFolder, &QPushButton::clicked, this, [this] {
    Settings.ImportPath = WithSlash(Settings.DataFolder) + QStringLiteral("Imports/");
    AdvEditPath->setText(Settings.ImportPath);
    AdvEditChannelName->clear();
    GetImportFileList();
  });
  // Import progress is polled ten times a second rather than signalled by the thread, which only
  // has to update its row counter.
  auto* progressTimer = new QTimer(this);
  connect(progressTimer, &QTimer::timeout, this, [this] { showProgress(); });
  progressTimer->start(100);

  if (!Interactive)
    return;
  // A file opens its folder and a folder opens itself; a name that is neither leaves the import
  // path from the settings in force.
  if (QFileInfo(fileName).isFile()) {
    Settings.ImportPath = WithSlash(QFileInfo(fileName).absolutePath());
    Settings.ImportFilePath = QFileInfo(fileName).fileName();
  } else if (QFileInfo(fileName).isDir()) {
    Settings.ImportPath = WithSlash(fileName);
  }
  AdvEditPath->setText(Settings.ImportPath);
  GetImportFileList();
}

// Joins the threads before the members are destroyed. results_ is declared last and so is
// destroyed first, which must not happen while a thread could still push into it.
TFormImportASCIIData::~TFormImportASCIIData() {
  {
    // Its closing line is written while the logger still exists.
    const TMethodLog log(Logger, "TFormImportASCIIData destructor");
    stopAll();
  }
  ReleaseModuleLogger(Logger);
}

// Indexes 0 to 12 are consecutive widths from 8 to 20 bits, and the last two jump: 4 gives 12, 13
// gives 24, 14 gives 32.
int TFormImportASCIIData::ConvertIndexToSampleWidth(int index) {
  return index == 14 ? 32 : index == 13 ? 24 : index + 8;
}

// Inverse of ConvertIndexToSampleWidth for the widths in the list: 16 gives 8 and 24 gives 13. The
// result is not limited to valid indexes; 6 bits gives -2, so SetSampleWidth clamps it.
int TFormImportASCIIData::ConvertSampleWidthToIndex(int bits) { return bits == 32 ? 14 : bits == 24 ? 13 : bits - 8; }

int TFormImportASCIIData::GetSampleWidth() const {
  return ConvertIndexToSampleWidth(AdvOfficeComboBoxSampleWidth->currentIndex());
}

// A width the list has no entry for shows the nearest one; every width below
// 8 bits shows 8.
void TFormImportASCIIData::SetSampleWidth(int bits) {
  AdvOfficeComboBoxSampleWidth->setCurrentIndex(std::clamp(ConvertSampleWidthToIndex(bits), 0, 14));
}

// The box holds megahertz and the result is in hertz: "2.5" gives 2500000. The C locale fixes the
// decimal point whatever the user's regional settings are.
double TFormImportASCIIData::GetSamplingRate() const {
  bool ok = false;
  const double megahertz = QLocale::c().toDouble(AdvEditSamplingRate->text().trimmed(), &ok);
  // Written as a negated comparison so that NaN is refused along with zero and negative rates. Any
  // refused text is logged and yields 100 MHz instead of stopping the import.
  if (!ok || !(megahertz > 0.0)) {
    if (Logger)
      Logger->Error("Invalid sampling rate entered.");
    return 100e6;
  }
  return megahertz * 1e6;
}

void TFormImportASCIIData::SetSamplingRate(double hz) {
  // Uses the C locale too, so that GetSamplingRate can read the text back; 250e6 Hz appears as
  // "250".
  AdvEditSamplingRate->setText(QLocale::c().toString(hz * 0.000001, 'g', 10));
}

// Reads the list widget and not checkedOrder_, since only the widget knows about drags. Each entry
// carries its column number as user data: channel 3 dragged above channel 1 gives {3, 1}.
std::vector<int> TFormImportASCIIData::SelectedColumns() const {
  std::vector<int> columns;
  for (int i = 0; i < AdvOutlookListSelected->count(); ++i)
    columns.push_back(AdvOutlookListSelected->item(i)->data(Qt::UserRole).toInt());
  return columns;
}

// Null when no file is selected or the index lies outside the list; callers test for it before
// using the record.
TImportFileInfo* TFormImportASCIIData::selected() const {
  if (SelectedFileIndex < 0 || SelectedFileIndex >= static_cast<int>(ImportFileList.size()))
    return nullptr;
  return ImportFileList[static_cast<std::size_t>(SelectedFileIndex)];
}

int TFormImportASCIIData::GetSampleCount() const {
  const TImportFileInfo* info = selected();
  if (info == nullptr) {
    if (Logger)
      Logger->Error("SelectedFileIndex < 0");
    return 0;
  }
  // With nothing ticked the count is still for one column, matching PrepareData, which then takes
  // column 1. A file of 1000 rows with three ticked columns gives 3000.
  const int columns = Interactive ? static_cast<int>(SelectedColumns().size()) : 1;
  return info->RowCount * std::max(columns, 1);
}

// Serials keep rising across listings and are never reset, so a late result from an earlier
// listing cannot match a new record. The returned pointer stays valid until stopAll, because the
// map holds the record through a unique_ptr.
TImportFileInfo* TFormImportASCIIData::newRecord(const QString& fileName) {
  auto record = std::make_unique<TImportFileInfo>();
  record->Serial = nextSerial_++;
  record->FileName = fileName;
  record->LinesToSample = kLinesToSample;
  record->FileDate = QFileInfo(fileName).lastModified();
  TImportFileInfo* info = record.get();
  records_.emplace(info->Serial, std::move(record));
  return info;
}

// Import and Override call this directly, past the limit kept by startWaiting, so the user's own
// request does not queue behind the rest of the folder.
void TFormImportASCIIData::start(TImportFileInfo& info) {
  // A finished read leaves its thread object in the record, and an unfinished one may still be
  // writing. Either is joined first, so that two threads never fill the same record.
  if (info.Thread) {
    info.Thread->Terminate();
    info.Thread.reset();
  }
  ++running_;
  info.Thread = std::make_unique<TASCIIImport>(results_.sender(), &info);
}

// Starts files in listing order until four threads are counted as running. With ten files, four
// start at once and the fifth waits for threadDone to report a result.
void TFormImportASCIIData::startWaiting() {
  while (running_ < kThreadsAtOnce && !waiting_.empty()) {
    TImportFileInfo* next = waiting_.front();
    waiting_.pop_front();
    start(*next);
  }
}

// Every thread is joined before its record goes: results still queued then
// name serials no record has any more, and are dropped.
void TFormImportASCIIData::stopAll() {
  // The queue holds bare pointers into records_, so it is emptied before the records are freed.
  waiting_.clear();
  // All threads are asked to stop before the first join, so they wind down together and the wait
  // is not the sum of their delays.
  for (auto& [serial, record] : records_)
    if (record->Thread)
      record->Thread->Terminate();
  // The record's own fields go before its thread member would join, so each
  // thread is joined here, while what it writes into is still there.
  for (auto& [serial, record] : records_)
    record->Thread.reset();
  records_.clear();
  running_ = 0;
  reading_ = nullptr;
}

void TFormImportASCIIData::GetImportFileList() {
  const TMethodLog log(Logger, "GetImportFileList");
  // This frees the records that ImportFileList points to, so the list, the nodes and the selection
  // are emptied before any widget is cleared. Clearing widgets can emit signals: with the index at
  // -1 selected() returns null, and the memo's cursor handler then writes to no record.
  stopAll();
  ImportFileList.clear();
  listNodes_.clear();
  SelectedFileIndex = -1;
  checkedOrder_.clear();
  AdvOutlookListFiles->clear();
  AdvOutlookListSelected->clear();
  AdvMemoFileData->clear();
  Grid->clear();
  Grid->setRowCount(0);
  Grid->setColumnCount(0);
  listingDone_ = false;
  // Regular files (or links to one) only: a FIFO or a link to a device is
  // never offered.
  QStringList names = findFiles(Settings.ImportPath, QStringLiteral("*"), kr::FileSearch::Hidden);
  // Drops names whose last extension is in the excluded list; a name without a dot is kept and
  // left for the parser to judge.
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const QString& name) {
                               const int dot = name.lastIndexOf('.');
                               return dot >= 0 && kExcludedExtensions.contains(name.mid(dot));
                             }),
              names.end());
  for (const QString& name : names) {
    TImportFileInfo* info = newRecord(WithSlash(Settings.ImportPath) + name);
    // Compares addresses, not text, so exactly the final element is marked.
    info->LastFile = &name == &names.back();
    waiting_.push_back(info);
  }
  startWaiting();
}

// Handles one finished read. A serial without a record belongs to a listing that stopAll has
// discarded, and is ignored before any count is touched.
void TFormImportASCIIData::threadDone(TASCIIImport::Done done) {
  const auto found = records_.find(done.Serial);
  if (found == records_.end())
    return;
  TImportFileInfo& info = *found->second;
  // The slot is given to the next waiting file before the branches below, since they return early
  // and PrepareData may hold up control with a message box.
  --running_;
  startWaiting();
  for (const QString& error : info.LogErrors)
    if (Logger)
      Logger->Error(error);
  // Releases the guard against a second import, hides the progress bar at the next tick, and is
  // what ImportFile's loop waits for.
  if (&info == reading_)
    reading_ = nullptr;
  const QString shortName = QFileInfo(info.FileName).fileName();
  if (info.Override) {
    info.Override = false;
    // ImportFileList and listNodes_ grow together, so one index serves both. A record that is not
    // listed gives the list's size, which fails the check below.
    const auto at = std::find(ImportFileList.begin(), ImportFileList.end(), &info) - ImportFileList.begin();
    if (at < static_cast<long>(listNodes_.size())) {
      listNodes_[static_cast<std::size_t>(at)]->setText(1, QLocale().toString(info.RowCount) + ' ');
      listNodes_[static_cast<std::size_t>(at)]->setText(2, QString::number(info.ColumnCount));
    }
    UpdateDisplay(info);
    return;
  }
  // The read was for an import. Interactive dialogs interleave and close here; otherwise
  // ImportFile collects the values itself once its loop ends.
  if (info.ReturnRequested) {
    info.ReturnRequested = false;
    if (Interactive)
      PrepareData(info);
    return;
  }
  if (!Interactive)
    return;
  // A first read only earns a place in the list when it has no error, at least one column and
  // enough rows. A rejected file is logged, and its record stays in records_ until the next
  // stopAll.
  if (info.ErrorCode == ieNone && info.ColumnCount > 0 && info.RowCount >= info.LinesToSample) {
    ImportFileList.push_back(&info);
    auto* node = new QTreeWidgetItem(
        AdvOutlookListFiles, {shortName, QLocale().toString(info.RowCount) + ' ', QString::number(info.ColumnCount),
                              info.FileDate.toString(QStringLiteral("MM/dd/yy hh:mm:ss"))});
    node->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    node->setTextAlignment(2, Qt::AlignCenter);
    node->setTextAlignment(3, Qt::AlignCenter);
    // Must come before setCurrentItem, which runs selectionChanged at once; that looks the node up
    // here to find the file's index.
    listNodes_.push_back(node);
    if (ImportFileList.size() == 1)
      AdvOutlookListFiles->setCurrentItem(node);
  } else if (Logger) {
    Logger->ErrorFmt("File %s does not contain valid data. (err %s in line %d)", shortName, info.ErrorText,
                     info.ErrorLine);
  }
}

void TFormImportASCIIData::selectionChanged() {
  QTreeWidgetItem* item = AdvOutlookListFiles->currentItem();
  // While the tree is being cleared the current item may be null or unknown; neither is found, and
  // the previous state stays as it is.
  const auto found = std::find(listNodes_.begin(), listNodes_.end(), item);
  if (found == listNodes_.end())
    return;
  SelectedFileIndex = static_cast<int>(found - listNodes_.begin());
  AdvGlowButtonImport->setEnabled(true);
  if (Logger)
    Logger->InfoFmt("Selected file: %s", selected()->FileName);
  UpdateDisplay(*selected());
}

void TFormImportASCIIData::UpdateDisplay(TImportFileInfo& info) {
  const TMethodLog log(Logger, "UpdateDisplay");
  checkedOrder_.clear();
  AdvOutlookListSelected->clear();
  // Filling cells and setting check states would emit itemChanged and run GridCheckBoxClick for
  // boxes nobody clicked.
  const QSignalBlocker block(Grid);
  // The grid shows no more rows than the record's array holds. Its first row and column are
  // headings, so the value at row 0 of column 0 lands in grid cell (1, 1).
  const int rows = std::min(info.LinesToSample, info.ArrayRows);
  Grid->clear();
  Grid->setColumnCount(info.ColumnCount + 1);
  Grid->setRowCount(rows + 1);
  for (int r = 0; r < rows; ++r)
    Grid->setItem(r + 1, 0, new QTableWidgetItem(QString::number(r + 1)));
  for (int c = 0; c < info.ColumnCount; ++c) {
    auto* check = new QTableWidgetItem(QStringLiteral("Channel %1").arg(c + 1));
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    check->setCheckState(Qt::Unchecked);
    Grid->setItem(0, c + 1, check);
    for (int r = 0; r < rows; ++r) {
      auto* cell = new QTableWidgetItem(QString::number(info.Value(c, r), 'g', 15));
      cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      cell->setFlags(Qt::ItemIsEnabled);
      Grid->setItem(r + 1, c + 1, cell);
    }
  }
  // A single column leaves nothing to choose, so it is ticked for the user. Grid signals are
  // blocked here, hence the direct call that adds it to the interleave list.
  if (info.ColumnCount == 1) {
    Grid->item(0, 1)->setCheckState(Qt::Checked);
    GridCheckBoxClick(1, true);
  }
  AdvEditChannelName->setText(QFileInfo(info.FileName).fileName());
  {
    // Loading the text and placing the cursor would otherwise fire the cursor handler and
    // overwrite FirstDataLine.
    const QSignalBlocker memo(AdvMemoFileData);
    AdvMemoFileData->setPlainText(info.HeaderLines.join('\n'));
    const int line = (info.ErrorCode != ieNone ? info.ErrorLine : info.FirstDataLine) - 1;
    QTextCursor cursor(AdvMemoFileData->document()->findBlockByNumber(std::max(line, 0)));
    AdvMemoFileData->setTextCursor(cursor);
  }
  // The buttons show the type the read used, so pressing Override without touching them asks for
  // the same type. Signed ticks the two's complement box and float clears it; other types leave it
  // alone.
  switch (info.DataType) {
  case idtBinary:
    HTMLRadioButtonBinary->setChecked(true);
    break;
  case idtSigned:
    HTMLRadioButtonSignedInt->setChecked(true);
    HTMLCheckBox2sComplement->setChecked(true);
    break;
  case idtUnsigned:
    HTMLRadioButtonUnsignedInt->setChecked(true);
    break;
  case idtHex:
    HTMLRadioButtonHex->setChecked(true);
    break;
  case idtFloat:
    HTMLRadioButtonDouble->setChecked(true);
    HTMLCheckBox2sComplement->setChecked(false);
    break;
  default:
    break;
  }
  if (info.ErrorCode != ieNone) {
    if (Logger)
      Logger->ErrorFmt("File error (%s) in %s", info.ErrorText, QFileInfo(info.FileName).fileName());
    // Index 1 is the File Settings page, by the order of the addTab calls, where the start line
    // and type can be corrected. The tab widget has no member and is found by the object name set
    // in the constructor.
    findChild<QTabWidget*>(QStringLiteral("AdvOfficeTabSet"))->setCurrentIndex(1);
  }
}

// Keeps checkedOrder_, the interleave list and the check box of one channel in agreement; column
// is 1-based.
void TFormImportASCIIData::GridCheckBoxClick(int column, bool checked) {
  const TImportFileInfo* info = selected();
  // Changing an item's background or check state emits itemChanged, which would call this method
  // again for the same channel.
  const QSignalBlocker block(Grid);
  if (checked) {
    if (Logger)
      Logger->InfoFmt("Channel %d selected", column);
    // Keeps the list to at most ColumnCount entries by unticking the most recently ticked channel.
    // That number is passed by value, so erasing it from the vector inside the call is harmless.
    if (info && static_cast<int>(checkedOrder_.size()) >= info->ColumnCount && !checkedOrder_.empty())
      GridCheckBoxClick(checkedOrder_.back(), false);
    checkedOrder_.push_back(column);
    auto* entry = new QListWidgetItem(QStringLiteral("Channel %1").arg(column), AdvOutlookListSelected);
    entry->setData(Qt::UserRole, column);
    if (QTableWidgetItem* check = Grid->item(0, column))
      check->setBackground(palette().highlight());
    return;
  }
  std::erase(checkedOrder_, column);
  for (int i = 0; i < AdvOutlookListSelected->count(); ++i)
    if (AdvOutlookListSelected->item(i)->data(Qt::UserRole).toInt() == column) {
      // takeItem hands the entry's ownership to the caller, so it has to be deleted here.
      delete AdvOutlookListSelected->takeItem(i);
      break;
    }
  if (QTableWidgetItem* check = Grid->item(0, column)) {
    // Already unticked after a user's click, but needed when the call above drops a channel to
    // make room.
    check->setCheckState(Qt::Unchecked);
    check->setBackground(QBrush());
  }
  if (Logger)
    Logger->InfoFmt("Channel %d deselected", column);
}

void TFormImportASCIIData::pathEdited() {
  const QString text = AdvEditPath->text().trimmed();
  if (!QFileInfo(text).isDir()) {
    UiServices::Current().MessageBox(QStringLiteral("Selected path (%1) does not exist.").arg(text), QString(),
                                     UiServices::mkError, UiServices::mbOK);
    return;
  }
  // editingFinished also fires when the field merely loses focus; without this test, that would
  // discard the listing and parse the folder again.
  if (WithSlash(text) == Settings.ImportPath)
    return;
  Settings.ImportPath = WithSlash(text);
  GetImportFileList();
}

void TFormImportASCIIData::storeSettings(const TImportFileInfo& info) {
  Settings.ImportFilePath = info.FileName;
  // Without interaction nobody has edited width or rate, so the values the caller passed in are
  // kept.
  if (Interactive) {
    Settings.SampleWidth = GetSampleWidth();
    Settings.SamplingRate = GetSamplingRate();
  }
  Settings.TwosComplement = HTMLCheckBox2sComplement->isChecked();
}

void TFormImportASCIIData::AdvGlowButtonImportClick() {
  const TMethodLog log(Logger, "AdvGlowButtonImportClick");
  TImportFileInfo* info = selected();
  // The disabled button alone does not prevent a second import, because a double click on the file
  // list arrives here as well.
  if (info == nullptr || reading_ != nullptr) {
    if (Logger && info == nullptr)
      Logger->Error("SelectedFileIndex < 0!!!");
    return;
  }
  storeSettings(*info);
  // Marks the next result as an import for threadDone. Both this flag and reading_ are set before
  // the thread starts, so the result cannot arrive ahead of them.
  info->ReturnRequested = true;
  reading_ = info;
  AdvGlowButtonImport->setEnabled(false);
  start(*info);
}

void TFormImportASCIIData::AdvGlowButtonOverrideClick() {
  TImportFileInfo* info = selected();
  if (info == nullptr) {
    if (Logger)
      Logger->Error("AdvGlowButtonOverrideClick: SelectedFileIndex < 0");
    return;
  }
  const std::pair<QRadioButton*, int> types[] = {{HTMLRadioButtonUnsignedInt, idtUnsigned},
                                                 {HTMLRadioButtonSignedInt, idtSigned},
                                                 {HTMLRadioButtonDouble, idtFloat},
                                                 {HTMLRadioButtonHex, idtHex},
                                                 {HTMLRadioButtonBinary, idtBinary}};
  for (const auto& [radio, type] : types)
    if (radio->isChecked()) {
      // The chosen type replaces the detected one. The start line needs no copying, since the
      // memo's cursor handler has already stored it in the record.
      info->DataType = type;
      break;
    }
  info->Override = true;
  start(*info);
}

void TFormImportASCIIData::PrepareData(TImportFileInfo& info) {
  // Done before the check for errors, so that after a failed read the dialog stays open and
  // usable.
  AdvGlowButtonImport->setEnabled(true);
  if (info.ErrorCode != ieNone || info.RowCount == 0) {
    UiServices::Current().MessageBox(QStringLiteral("File %1 does not contain valid data. (err %2 in line %3)")
                                         .arg(QFileInfo(info.FileName).fileName(), info.ErrorText)
                                         .arg(info.ErrorLine),
                                     QString(), UiServices::mkError, UiServices::mbOK);
    return;
  }
  std::vector<int> columns = SelectedColumns();
  if (columns.empty())
    columns.push_back(1);
  ReturnBuffer.clear();
  // One operand is widened before multiplying, so a large row count times the columns does not
  // overflow int.
  ReturnBuffer.reserve(static_cast<std::size_t>(info.RowCount) * columns.size());
  // Rows form the outer loop, so samples of the same instant stay together: columns {3, 1} over
  // two rows give row 0 of 3, row 0 of 1, row 1 of 3, row 1 of 1. Value counts columns from 0,
  // hence the minus one.
  for (int r = 0; r < info.RowCount; ++r)
    for (const int column : columns)
      ReturnBuffer.push_back(info.Value(column - 1, r));
  HasNegativeData = std::any_of(ReturnBuffer.begin(), ReturnBuffer.end(), [](double v) { return v < 0.0; });
  // Closes the dialog as accepted, so ReturnBuffer and HasNegativeData must be complete by now.
  accept();
}

void TFormImportASCIIData::showProgress() {
  const TImportFileInfo* info = reading_;
  Progress->setVisible(info != nullptr);
  if (info) {
    // At least 1, because a Qt progress bar whose minimum and maximum are both 0 shows a busy
    // animation.
    Progress->setMaximum(std::max(info->RowCount, 1));
    // Relaxed order is enough: the number is only displayed, and no other data is read on the
    // strength of it.
    Progress->setValue(info->RowsDone.load(std::memory_order_relaxed));
  }
}

// Reads the file twice through the same record: first without ReturnRequested to settle the data
// type, then with it set to fetch the rows for ReturnBuffer.
int TFormImportASCIIData::ImportFile(const QString& fileName) {
  const TMethodLog log(Logger, "ImportFile");
  if (!QFileInfo(fileName).isFile()) {
    if (Logger)
      Logger->ErrorFmt("Import file %s not found", fileName);
    return 2;
  }
  stopAll();
  ImportFileList.clear();
  TImportFileInfo* info = newRecord(fileName);
  info->LastFile = true;
  ImportFileList.push_back(info);
  SelectedFileIndex = 0;
  // The window keeps answering while the thread reads; its result ends the
  // wait.
  const auto readToEnd = [this, info] {
    QEventLoop loop;
    // Set before the thread starts; otherwise the first poll could find it null and end the wait
    // early.
    reading_ = info;
    QTimer poll;
    // threadDone does not know this local loop, so a 5 ms timer watches reading_ for it. The timer
    // can only fire once exec is running, so quit is never called too soon.
    connect(&poll, &QTimer::timeout, &loop, [&] {
      if (reading_ == nullptr)
        loop.quit();
    });
    poll.start(5);
    start(*info);
    loop.exec();
  };
  readToEnd();
  // A file that could not be opened returns 3; an unsettled type, any other error or an empty
  // result returns 1.
  if (info->DataType == idtNone || info->DataType == idtUnread || info->ErrorCode == ieOpen ||
      info->ErrorCode != ieNone || info->RowCount == 0)
    return info->ErrorCode == ieOpen ? 3 : 1;
  info->ReturnRequested = true;
  readToEnd();
  if (info->ErrorCode != ieNone || info->RowCount == 0)
    return info->ErrorCode == ieOpen ? 3 : 1;
  ReturnBuffer.assign(static_cast<std::size_t>(info->RowCount), 0.0);
  for (int r = 0; r < info->RowCount; ++r)
    ReturnBuffer[static_cast<std::size_t>(r)] = info->Value(0, r);
  HasNegativeData = std::any_of(ReturnBuffer.begin(), ReturnBuffer.end(), [](double v) { return v < 0.0; });
  // Reached only on success, so a failed ImportFile leaves Settings unchanged; the interactive
  // Import stores them before reading.
  storeSettings(*info);
  return 0;
}
