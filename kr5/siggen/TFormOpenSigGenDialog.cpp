/*
 * Lists the signal-generator files of a folder by name, shows the notes of the selected one and
 * leaves the chosen path in ResultPath. The folder is not kept here: one callback supplies it and
 * another changes it, and every listing or path is built from the current answer. Files, Names and
 * the rows of the tree run in parallel, so the row number in SelectedIndex also finds the file.
 * Choosing another folder empties the view and refills it in the constructor's two steps, first
 * the lists, then the tree.
 */
#include "kr5/siggen/TFormOpenSigGenDialog.h"

#include "kr5/channels/DataFolderPicker.h"
#include "kr5/channels/DataFolders.h"
#include "kr5/channels/ModuleLogger.h"
#include "kr5/core/DataFileItems.h"
#include "kr5/core/RichText.h"
#include "kr5/core/TDataFileKeys.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

TFormOpenSigGenDialog::TFormOpenSigGenDialog(QWidget* owner, std::function<QString()> sigGenFolder,
                                             std::function<void(const QString&)> setFolder, const QString& dataFolder)
    : QDialog(owner), folder_(std::move(sigGenFolder)), setFolder_(std::move(setFolder)) {
  Logger = ObtainModuleLogger("TFormOpenSigGenDialog", "Open SigGen Data Module", 0xAB00D6);
  if (Logger)
    Logger->Info(QStringLiteral("TFormOpenSigGenDialog constructor"));
  setWindowTitle(QStringLiteral("Load Signal Generator Data"));
  resize(783, 381);
  auto* layout = new QVBoxLayout(this);
  folderRow_ = new DataFolderPicker(this,
                                    {.label = QStringLiteral("SG Data Path:"),
                                     .caption = QStringLiteral("Select the Signal Generator Data directory"),
                                     .selectTip = QStringLiteral("Select the Signal Generator Data directory"),
                                     .defaultTip = QStringLiteral("Select the default Signal Generator Data directory"),
                                     .folderName = QString(),
                                     .selectName = QString(),
                                     .typed = false},
                                    WithSlash(dataFolder) + QStringLiteral("SigGenData/"));
  // These members point at the picker's own widgets, so that the dialog can connect its handlers
  // to the two buttons below.
  LabelPath = folderRow_->label;
  AdvEditPath = folderRow_->edit;
  AdvGlowButtonSelectDirectory = folderRow_->selectButton;
  AdvGlowButtonSelectDefaultDirectory = folderRow_->defaultButton;
  layout->addWidget(folderRow_);
  // The row has no parent yet; it and the widgets put in it pass to the dialog when addLayout
  // joins it to the main layout.
  auto* lists = new QHBoxLayout;
  AdvOutlookList = new QTreeWidget;
  AdvOutlookList->setColumnCount(2);
  AdvOutlookList->setHeaderLabels({QStringLiteral("Signal Generator Name"), QStringLiteral("File Name")});
  AdvOutlookList->headerItem()->setToolTip(0, QStringLiteral("SigGen name"));
  AdvOutlookList->headerItem()->setToolTip(1, QStringLiteral("SigGen file name"));
  AdvOutlookList->setRootIsDecorated(false);
  AdvOutlookList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  RichEdit = new QTextEdit;
  RichEdit->setReadOnly(true);
  lists->addWidget(AdvOutlookList, 1);
  lists->addWidget(RichEdit, 1);
  layout->addLayout(lists, 1);
  auto* buttons = new QHBoxLayout;
  AdvGlowButtonOpen = new QPushButton(QStringLiteral("Open"));
  AdvGlowButtonOpen->setToolTip(QStringLiteral("Open the selected SigGen file"));
  // Stays disabled until the selection handler finds a valid row.
  AdvGlowButtonOpen->setEnabled(false);
  AdvGlowButtonCancel = new QPushButton(QStringLiteral("Cancel"));
  AdvGlowButtonCancel->setToolTip(QStringLiteral("Don't open a SigGen file"));
  buttons->addStretch(1);
  buttons->addWidget(AdvGlowButtonOpen);
  buttons->addWidget(AdvGlowButtonCancel);
  layout->addLayout(buttons);

  // The signals are connected before the first filling: selecting the first row there runs the
  // selection handler, which enables Open and shows the notes.
  connect(AdvGlowButtonOpen, &QPushButton::clicked, this, [this] { AdvGlowButtonOpenClick(); });
  connect(AdvGlowButtonCancel, &QPushButton::clicked, this, [this] { AdvGlowButtonCancelClick(); });
  connect(AdvGlowButtonSelectDirectory, &QPushButton::clicked, this, [this] { AdvGlowButtonSelectDirectoryClick(); });
  connect(AdvGlowButtonSelectDefaultDirectory, &QPushButton::clicked, this,
          [this] { AdvGlowButtonSelectDefaultDirectoryClick(); });
  connect(AdvOutlookList, &QTreeWidget::itemSelectionChanged, this, [this] { AdvOutlookListSelectionChange(); });
  connect(AdvOutlookList, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { AdvOutlookListItemDblClick(item); });

  folderRow_->showFolder(folder());
  PopulateLists();
  PopulateOutlookList();
}

TFormOpenSigGenDialog::~TFormOpenSigGenDialog() {
  // The last message has to go out before the logger is released.
  if (Logger)
    Logger->Info(QStringLiteral("TFormOpenSigGenDialog destructor"));
  ReleaseModuleLogger(Logger);
}

// Asked anew at each call, so a folder just set through setFolder_ is used at once. File names are
// appended directly to the result, which is why it goes through WithSlash; without a callback it
// is empty.
QString TFormOpenSigGenDialog::folder() const { return folder_ ? WithSlash(folder_()) : QString(); }

void TFormOpenSigGenDialog::PopulateLists() {
  const TMethodLog log(Logger, "PopulateLists");
  // Names gets exactly one entry for each file, in the same order. A file whose name is missing or
  // empty still gets "Unnamed", because skipping it would shift the names after it onto the wrong
  // files.
  Files = DataFilesIn(folder(), QString::fromLatin1(TDataFileKeys::SigGenDataExtension));
  Names.clear();
  for (const QString& file : Files) {
    QByteArray name;
    const bool found = GetDataItem(folder() + file, QString::fromLatin1(TDataFileKeys::SigGenNameKey), name, false);
    Names << (found && !name.isEmpty() ? QString::fromUtf8(name) : QStringLiteral("Unnamed"));
  }
}

void TFormOpenSigGenDialog::PopulateOutlookList() {
  const TMethodLog log(Logger, "PopulateOutlookList");
  // Row i stands for Files[i], which holds only while the tree keeps insertion order; sorting it
  // would make SelectedIndex point at other files. Rows are appended, so the tree must be empty on
  // entry.
  for (int i = 0; i < Files.size(); ++i)
    AdvOutlookList->addTopLevelItem(new QTreeWidgetItem(QStringList{Names[i], Files[i]}));
  // The first file is shown at once; an empty folder leaves Open disabled.
  if (AdvOutlookList->topLevelItemCount() > 0)
    AdvOutlookList->setCurrentItem(AdvOutlookList->topLevelItem(0));
}

// Runs on a user's click and also when the code selects or clears rows. With no current item it
// returns early and leaves the index and the Open button as they were.
void TFormOpenSigGenDialog::AdvOutlookListSelectionChange() {
  const TMethodLog log(Logger, "AdvOutlookListSelectionChange");
  QTreeWidgetItem* item = AdvOutlookList->currentItem();
  if (item == nullptr)
    return;
  SelectedIndex = AdvOutlookList->indexOfTopLevelItem(item);
  AdvGlowButtonOpen->setEnabled(SelectedIndex >= 0);
  // Cleared before the file is read, so a file without notes shows an empty pane and not the notes
  // of the row before.
  RichEdit->clear();
  if (SelectedIndex < 0)
    return;
  QStringList notes;
  if (GetDataItem(folder() + Files[SelectedIndex], QString::fromLatin1(TDataFileKeys::SigGenCommentKey), notes) &&
      !notes.isEmpty())
    PutRichText(*RichEdit->document(), notes, QStringLiteral(" "));
}

void TFormOpenSigGenDialog::AdvGlowButtonOpenClick() {
  const TMethodLog log(Logger, "AdvGlowButtonOpenClick");
  // The range check covers a SelectedIndex of -1, the value after a folder change: ResultPath is
  // then empty instead of Files being read out of range.
  ResultPath = SelectedIndex >= 0 && SelectedIndex < Files.size() ? folder() + Files[SelectedIndex] : QString();
  accept();
}

void TFormOpenSigGenDialog::AdvGlowButtonCancelClick() {
  const TMethodLog log(Logger, "AdvGlowButtonCancelClick");
  // Emptied so that a cancelled dialog leaves no path behind for its caller.
  ResultPath.clear();
  reject();
}

void TFormOpenSigGenDialog::AdvOutlookListItemDblClick(QTreeWidgetItem* item) {
  const TMethodLog log(Logger, "AdvOutlookListItemDblClick");
  // The row is taken from the clicked item itself, so opening does not depend on the selection
  // handler having run first.
  SelectedIndex = AdvOutlookList->indexOfTopLevelItem(item);
  AdvGlowButtonOpenClick();
}

void TFormOpenSigGenDialog::refill(const QString& newFolder) {
  // The new folder is stored first, since everything below reads it back through folder(). Without
  // a setter, the folder that folder() already gives is listed again.
  if (setFolder_)
    setFolder_(WithSlash(newFolder));
  folderRow_->showFolder(folder());
  // Clearing the tree can drop a selection and so run the selection handler, which sets the index,
  // the notes and the Open button. The three resets therefore come after it. Files still holds the
  // old list at that moment, so the old row number stays within range.
  AdvOutlookList->clear();
  RichEdit->clear();
  // What was selected lies in the old folder.
  SelectedIndex = -1;
  // Has to come before the refilling, which enables Open again when it selects a first row; in an
  // empty folder it stays disabled.
  AdvGlowButtonOpen->setEnabled(false);
  PopulateLists();
  PopulateOutlookList();
}

void TFormOpenSigGenDialog::AdvGlowButtonSelectDirectoryClick() {
  const TMethodLog log(Logger, "AdvGlowButtonSelectDirectoryClick");
  // An empty answer changes nothing: the list, the selection and the stored folder stay as they
  // are.
  const QString chosen = folderRow_->pickFolder();
  if (!chosen.isEmpty())
    refill(chosen);
}

void TFormOpenSigGenDialog::AdvGlowButtonSelectDefaultDirectoryClick() {
  const TMethodLog log(Logger, "AdvGlowButtonSelectDefaultDirectoryClick");
  // Refills even when the default folder is already shown, which reads its files again and moves
  // the selection back to the first row.
  refill(folderRow_->defaultFolder());
}
