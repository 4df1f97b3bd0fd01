/*
 * Lets the user pick a channel file from a folder, showing each file's channel name and the
 * selected file's comment. Every change of folder goes through setFolder to PopulateForm, which
 * rescans the folder and rebuilds the tree under a single group item. Selecting the first file
 * there fires the selection handler, which sets SelectedChannelIndex, enables Open and loads the
 * comment. Opening turns that index into a full path in SelectedChannelFile and accepts the
 * dialog. A file's index in ChannelFiles, in ChannelNames and among the group's children is the
 * same, so the tree must not be sorted by itself.
 */
#include "kr5/channels/TFormOpenChannelDialog.h"

#include "kr5/channels/DataFolderPicker.h"
#include "kr5/channels/DataFolders.h"
#include "kr5/core/DataFileItems.h"
#include "kr5/core/RichText.h"
#include "kr5/core/TDataFileKeys.h"
#include "kr5/core/UiServices.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

TFormOpenChannelDialog::TFormOpenChannelDialog(QWidget* owner, int dataType, const QString& channelPath,
                                               const QString& dataFolder)
    : QDialog(owner), DataType(dataType), channelPath_(WithSlash(channelPath)) {
  setWindowTitle(QStringLiteral("Load Channel Data"));
  folderRow_ = new DataFolderPicker(this,
                                    {.label = QStringLiteral("Channel Data Path:"),
                                     .caption = QStringLiteral("Select the Channel Data directory"),
                                     .selectTip = QStringLiteral("Select the Channel Data directory"),
                                     .defaultTip = QStringLiteral("Select the default Channel Data directory"),
                                     .folderName = QStringLiteral("Channel Data Path"),
                                     .selectName = QStringLiteral("Select the Channel Data directory"),
                                     .typed = true},
                                    WithSlash(dataFolder) + QStringLiteral("ChannelData/"));
  folderRow_->showFolder(channelPath_);
  // The picker owns these widgets; the members give direct access to them.
  LabelPath = folderRow_->label;
  AdvEditPath = folderRow_->edit;
  AdvGlowButtonSelectDirectory = folderRow_->selectButton;
  AdvGlowButtonSelectDefaultDirectory = folderRow_->defaultButton;

  AdvOutlookList = new QTreeWidget(this);
  AdvOutlookList->setColumnCount(2);
  AdvOutlookList->setHeaderLabels({QStringLiteral(" Channel Name"), QStringLiteral(" File Name")});
  AdvOutlookList->headerItem()->setToolTip(0, QStringLiteral("Channel name"));
  AdvOutlookList->headerItem()->setToolTip(1, QStringLiteral("Channel file name"));
  // The file name shows whole; the channel name takes the room left.
  AdvOutlookList->header()->setStretchLastSection(false);
  AdvOutlookList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  AdvOutlookList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  AdvOutlookList->setRootIsDecorated(false);
  AdvOutlookList->setAccessibleName(QStringLiteral("Channel files"));
  AdvOutlookList->installEventFilter(this);
  RichEdit = new QTextEdit(this);
  RichEdit->setReadOnly(true);
  RichEdit->setAccessibleName(QStringLiteral("Channel comment"));
  auto* lists = new QHBoxLayout;
  lists->addWidget(AdvOutlookList, 3);
  lists->addWidget(RichEdit, 2);

  AdvGlowButtonOpen = new QPushButton(QStringLiteral("Open"), this);
  AdvGlowButtonOpen->setToolTip(QStringLiteral("Open the selected channel file"));
  // Stays disabled until AdvOutlookListSelectionChange finds a row that stands for a file.
  AdvGlowButtonOpen->setEnabled(false);
  AdvGlowButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  AdvGlowButtonCancel->setToolTip(QStringLiteral("Don't open a channel file"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(AdvGlowButtonOpen);
  buttons->addWidget(AdvGlowButtonCancel);

  auto* column = new QVBoxLayout(this);
  column->addWidget(folderRow_);
  column->addLayout(lists, 1);
  column->addLayout(buttons);

  // The width is fixed, within the screen; only the height changes.
  const QScreen* screen = QGuiApplication::primaryScreen();
  // A screen 800 wide gives 800, a wider one 862; without a screen the full 862 is used.
  const int width = screen ? std::min(862, screen->availableGeometry().width()) : 862;
  setFixedWidth(width);
  resize(width, 388);

  connect(AdvOutlookList, &QTreeWidget::currentItemChanged, this, [this] { AdvOutlookListSelectionChange(); });
  connect(AdvOutlookList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // The group item stands for the first file, if there is one. The "No ... files" line is child
    // 0 of the group, but with no files 0 >= 0 holds below and the index becomes -1.
    SelectedChannelIndex = item == group_ ? (ChannelFiles.isEmpty() ? -1 : 0) : group_->indexOfChild(item);
    if (SelectedChannelIndex >= ChannelFiles.size())
      SelectedChannelIndex = -1;
    AdvGlowButtonOpenClick();
  });
  connect(AdvGlowButtonOpen, &QPushButton::clicked, this, [this] { AdvGlowButtonOpenClick(); });
  connect(AdvGlowButtonCancel, &QPushButton::clicked, this, [this] {
    SelectedChannelFile.clear();
    reject();
  });
  connect(AdvGlowButtonSelectDirectory, &QPushButton::clicked, this, [this] { AdvGlowButtonSelectDirectoryClick(); });
  connect(AdvGlowButtonSelectDefaultDirectory, &QPushButton::clicked, this,
          [this] { AdvGlowButtonSelectDefaultDirectoryClick(); });
  connect(AdvEditPath, &QLineEdit::editingFinished, this, [this] { AdvEditPathExit(); });
  // Comes last because it needs the widgets above and the currentItemChanged connection, through
  // which the first file gets selected.
  PopulateForm();
}

QString TFormOpenChannelDialog::ChannelPath() const { return channelPath_; }

bool TFormOpenChannelDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == AdvOutlookList && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      AdvGlowButtonOpenClick();
      // Returning true uses up the key, so neither the list nor the dialog's default button acts
      // on it as well.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormOpenChannelDialog::setFolder(const QString& folder) {
  // The path must be set before PopulateForm, which scans it. WithSlash is applied because file
  // names are appended directly to it.
  channelPath_ = WithSlash(folder);
  folderRow_->showFolder(channelPath_);
  PopulateForm();
}

// Clearing the tree deletes the old group item, so group_ is replaced before anything reads it
// again. The selection is reset too, as its index belonged to the old list.
void TFormOpenChannelDialog::PopulateForm() {
  AdvOutlookList->clear();
  SelectedChannelFile.clear();
  SelectedChannelIndex = -1;
  RichEdit->clear();
  group_ = new QTreeWidgetItem(AdvOutlookList, {QStringLiteral("Main")});
  group_->setFirstColumnSpanned(true);
  group_->setExpanded(true);
  PopulateLists();
  if (ChannelFiles.isEmpty()) {
    auto* placeholder = new QTreeWidgetItem(
        group_, {QStringLiteral("No %1 files were found.")
                     .arg(DataType == 0 ? QStringLiteral("Time Domain") : QStringLiteral("Histogram"))});
    placeholder->setFirstColumnSpanned(true);
    return;
  }
  PopulateOutlookList();
}

void TFormOpenChannelDialog::PopulateLists() {
  ChannelFiles.clear();
  ChannelNames.clear();
  // Type 0 is time domain; every other value is treated as histogram.
  const QString extension =
      DataType == 0 ? QStringLiteral(".Time_Domain_Data") : QStringLiteral(".Hardware_Histogram_Data");
  for (const QString& name : DataFilesIn(channelPath_, extension)) {
    // Declared inside the loop so that a file without a name item cannot take over the name of the
    // one before; it is listed as "Unnamed".
    QStringList value;
    GetDataItem(channelPath_ + name, QString::fromLatin1(TDataFileKeys::ChannelNameKey), value);
    ChannelFiles << name;
    ChannelNames << (value.isEmpty() ? QStringLiteral("Unnamed") : value.constFirst());
  }
}

void TFormOpenChannelDialog::PopulateOutlookList() {
  for (qsizetype i = 0; i < ChannelFiles.size(); ++i)
    new QTreeWidgetItem(group_, {ChannelNames[i], ChannelFiles[i]});
  // Child 0 exists, since PopulateForm returns earlier when there are no files. This call triggers
  // AdvOutlookListSelectionChange.
  AdvOutlookList->setCurrentItem(group_->child(0));
}

void TFormOpenChannelDialog::AdvOutlookListSelectionChange() {
  QTreeWidgetItem* item = AdvOutlookList->currentItem();
  if (item == nullptr)
    return;
  // The range test below also turns away the placeholder and the group of an empty folder, as row
  // 0 is then not less than size 0.
  const int row = item == group_ ? 0 : group_->indexOfChild(item);
  if (row < 0 || row >= ChannelFiles.size())
    return;
  SelectedChannelIndex = row;
  AdvGlowButtonOpen->setEnabled(true);
  // Cleared first, so that a file without a comment does not show the previous one's.
  RichEdit->clear();
  QStringList comment;
  if (GetDataItem(channelPath_ + ChannelFiles[row], QString::fromLatin1(TDataFileKeys::ChannelCommentKey), comment) &&
      !comment.isEmpty())
    PutRichText(*RichEdit->document(), comment, QStringLiteral(" "));
}

// The dialog is accepted even without a valid index, with SelectedChannelFile empty, so the caller
// must test the path as well as the result.
void TFormOpenChannelDialog::AdvGlowButtonOpenClick() {
  SelectedChannelFile = SelectedChannelIndex >= 0 && SelectedChannelIndex < ChannelFiles.size()
                            ? channelPath_ + ChannelFiles[SelectedChannelIndex]
                            : QString();
  accept();
}

void TFormOpenChannelDialog::AdvGlowButtonSelectDirectoryClick() {
  const QString folder = folderRow_->pickFolder();
  if (!folder.isEmpty())
    setFolder(folder);
}

void TFormOpenChannelDialog::AdvGlowButtonSelectDefaultDirectoryClick() { setFolder(folderRow_->defaultFolder()); }

// Runs on Return and when the focus leaves the field. An empty answer from the picker keeps the
// present list and selection.
void TFormOpenChannelDialog::AdvEditPathExit() {
  const QString folder = folderRow_->typedFolder();
  if (!folder.isEmpty())
    setFolder(folder);
}
