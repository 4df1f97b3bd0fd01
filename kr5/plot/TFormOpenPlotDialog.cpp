/*
 * Lets the user pick a plot file from a folder and previews it. PopulateForm reads the names and
 * types of the files into parallel lists, then makes the rows; a row carries its list index as
 * user data, which is how a selection gets back to a file. Selecting a plot loads its comment and
 * rebuilds the channel list from the channel files it names, and selecting a channel loads that
 * channel's comment. A folder change goes through setFolder, which reads everything again. Opening
 * turns the index into a full path for the caller.
 */
#include "kr5/plot/TFormOpenPlotDialog.h"

#include "kr5/channelmodel/TPlotEnvironment.h"
#include "kr5/channels/DataFolderPicker.h"
#include "kr5/channels/DataFolders.h"
#include "kr5/core/DataFileItems.h"
#include "kr5/core/RichText.h"
#include "kr5/core/TDataFileKeys.h"
#include "kr5/core/UiServices.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString key(const char* withLineFeed) { return QString::fromLatin1(withLineFeed); }

// The columns after the first show whole; the name takes the room left.
QTreeWidget* makeList(QWidget* parent, const QStringList& columns, const QStringList& hints, const QString& name) {
  auto* list = new QTreeWidget(parent);
  list->setColumnCount(static_cast<int>(columns.size()));
  list->setHeaderLabels(columns);
  list->header()->setStretchLastSection(false);
  for (int i = 0; i < columns.size(); ++i) {
    list->headerItem()->setToolTip(i, hints[i]);
    list->header()->setSectionResizeMode(i, i == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  }
  list->setRootIsDecorated(false);
  list->setAccessibleName(name);
  return list;
}

QTextEdit* makeComment(QWidget* parent, const QString& name) {
  auto* edit = new QTextEdit(parent);
  edit->setReadOnly(true);
  edit->setAccessibleName(name);
  return edit;
}

QTreeWidgetItem* makeGroup(QTreeWidget* list) {
  auto* group = new QTreeWidgetItem(list, {QStringLiteral("Main")});
  // Spanning and expanding act only on an item that is already in a tree, hence the list as its
  // parent above.
  group->setFirstColumnSpanned(true);
  group->setExpanded(true);
  return group;
}

// The row a selection stands for: a selected group row stands for its first
// row.
QTreeWidgetItem* selectedRow(const QTreeWidget& list, QTreeWidgetItem* group) {
  QTreeWidgetItem* item = list.currentItem();
  // An empty group has no child, so the result is null, as it is when nothing is current.
  return item == group && group != nullptr ? group->child(0) : item;
}

} // namespace

TFormOpenPlotDialog::TFormOpenPlotDialog(QWidget* owner, const TPlotEnvironment& environment)
    : QDialog(owner), plotPath_(WithSlash(environment.PlotPath)), channelPath_(WithSlash(environment.ChannelPath)) {
  setWindowTitle(QStringLiteral("Load Plot Data"));
  folderRow_ = new DataFolderPicker(this,
                                    {.label = QStringLiteral("Plot Data Path:"),
                                     .caption = QStringLiteral("Select a new Plot File directory"),
                                     .selectTip = QStringLiteral("Select the Plot Data directory"),
                                     .defaultTip = QStringLiteral("Select the default Plot Data directory"),
                                     .folderName = QStringLiteral("Plot Data Path"),
                                     .selectName = QString(),
                                     .typed = true},
                                    WithSlash(environment.DataFolder) + QStringLiteral("PlotData/"));
  folderRow_->showFolder(plotPath_);
  LabelPath = folderRow_->label;
  AdvEditPath = folderRow_->edit;
  AdvGlowButtonSelectDirectory = folderRow_->selectButton;
  AdvGlowButtonSelectDefaultDirectory = folderRow_->defaultButton;

  AdvOutlookListPlot =
      makeList(this, {QStringLiteral(" Plot Name"), QStringLiteral(" Plot type"), QStringLiteral(" File Name")},
               {QStringLiteral("Plot name"), QStringLiteral("Plot type"), QStringLiteral("Plot file name")},
               QStringLiteral("Plot files"));
  RichEditPlot = makeComment(this, QStringLiteral("Plot comment"));
  AdvOutlookListChannel =
      makeList(this, {QStringLiteral(" Channel Name"), QStringLiteral(" File Name")},
               {QStringLiteral("Channel name"), QStringLiteral("Channel file name")}, QStringLiteral("Channel files"));
  RichEditChannel = makeComment(this, QStringLiteral("Channel comment"));
  for (QTreeWidget* list : {AdvOutlookListPlot, AdvOutlookListChannel})
    list->installEventFilter(this);
  auto* plots = new QHBoxLayout;
  plots->addWidget(AdvOutlookListPlot, 3);
  plots->addWidget(RichEditPlot, 2);
  auto* channels = new QHBoxLayout;
  channels->addWidget(AdvOutlookListChannel, 3);
  channels->addWidget(RichEditChannel, 2);

  AdvGlowButtonOpen = new QPushButton(QStringLiteral("Open"), this);
  AdvGlowButtonOpen->setToolTip(QStringLiteral("Open the selected plot file"));
  // Enabled by the first selection in either list.
  AdvGlowButtonOpen->setEnabled(false);
  AdvGlowButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  AdvGlowButtonCancel->setToolTip(QStringLiteral("Don't open a plot file"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(AdvGlowButtonOpen);
  buttons->addWidget(AdvGlowButtonCancel);

  auto* column = new QVBoxLayout(this);
  column->addWidget(folderRow_);
  column->addLayout(plots, 1);
  column->addLayout(channels, 1);
  column->addLayout(buttons);
  resize(862, 472);

  connect(AdvOutlookListPlot, &QTreeWidget::currentItemChanged, this, [this] { AdvOutlookListPlotSelectionChange(); });
  connect(AdvOutlookListChannel, &QTreeWidget::currentItemChanged, this,
          [this] { AdvOutlookListChannelSelectionChange(); });
  connect(AdvOutlookListPlot, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // A double click on the heading stands for its first row, which is null in an empty folder.
    if (item == plotGroup_)
      item = plotGroup_->child(0);
    if (item == nullptr)
      return;
    SelectedPlotIndex = item->data(0, Qt::UserRole).toInt();
    AdvGlowButtonOpenClick();
  });
  connect(AdvGlowButtonOpen, &QPushButton::clicked, this, [this] { AdvGlowButtonOpenClick(); });
  connect(AdvGlowButtonCancel, &QPushButton::clicked, this, [this] {
    SelectedPlotFile.clear();
    reject();
  });
  connect(AdvGlowButtonSelectDirectory, &QPushButton::clicked, this, [this] { AdvGlowButtonSelectDirectoryClick(); });
  connect(AdvGlowButtonSelectDefaultDirectory, &QPushButton::clicked, this,
          [this] { AdvGlowButtonSelectDefaultDirectoryClick(); });
  connect(AdvEditPath, &QLineEdit::editingFinished, this, [this] { AdvEditPathExit(); });
  // Runs last: it selects the first plot, and the handlers connected above then fill the comment
  // and the channel list.
  PopulateForm();
}

// Enter in either list opens the selected plot.
bool TFormOpenPlotDialog::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == AdvOutlookListPlot || watched == AdvOutlookListChannel) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      AdvGlowButtonOpenClick();
      // Reports the key as handled, so neither the list nor the dialog's default button acts on it
      // a second time.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Shows the folder and reads it anew. channelPath_ stays as the constructor set it, so the channel
// files still come from the same place.
void TFormOpenPlotDialog::setFolder(const QString& folder) {
  plotPath_ = WithSlash(folder);
  folderRow_->showFolder(plotPath_);
  PopulateForm();
}

// Brings the dialog back to its empty state and fills it from the folders. The two file lists come
// before PopulateOutlookPlotList because that one selects a row, and the selection handler runs at
// once and reads PlotFiles, ChannelFiles and ChannelNames.
void TFormOpenPlotDialog::PopulateForm() {
  SelectedPlotFile.clear();
  SelectedPlotIndex = -1;
  AdvOutlookListPlot->clear();
  AdvOutlookListChannel->clear();
  // Emptied here because PopulatePlotLists only appends to it, while it replaces PlotFiles and
  // clears PlotNames itself.
  PlotDataTypes.clear();
  RichEditPlot->clear();
  RichEditChannel->clear();
  // clear() deleted the old group items, so both pointers must be renewed before a row is added.
  plotGroup_ = makeGroup(AdvOutlookListPlot);
  channelGroup_ = makeGroup(AdvOutlookListChannel);
  PopulatePlotLists();
  PopulateChannelLists();
  PopulateOutlookPlotList();
}

// Keeps PlotFiles, PlotNames and PlotDataTypes the same length, one entry for each file, with a
// default where a file lacks the item. PopulateOutlookPlotList indexes all three with one number.
void TFormOpenPlotDialog::PopulatePlotLists() {
  PlotFiles = DataFilesIn(plotPath_, QString::fromLatin1(TDataFileKeys::PlotDataExtension));
  PlotNames.clear();
  for (const QString& name : PlotFiles) {
    QStringList value;
    GetDataItem(plotPath_ + name, key(TDataFileKeys::PlotNameKey), value);
    PlotNames << (value.isEmpty() ? QStringLiteral("Unnamed") : value.constFirst());
    // Emptied so that the name can't be taken for the type if the file has none.
    value.clear();
    GetDataItem(plotPath_ + name, key(TDataFileKeys::PlotDataTypeKey), value);
    // A missing type and a text that is no number both give 0, time domain.
    PlotDataTypes << (value.isEmpty() ? 0 : value.constFirst().toInt());
  }
}

void TFormOpenPlotDialog::PopulateChannelLists() {
  // Time-domain files come first, then hardware histogram files. A channel row's index counts
  // through the joined list, so both parts share one numbering.
  ChannelFiles = DataFilesIn(channelPath_, QString::fromLatin1(TDataFileKeys::TimeDomainDataExtension)) +
                 DataFilesIn(channelPath_, QString::fromLatin1(TDataFileKeys::HardwareHistogramDataExtension));
  ChannelNames.clear();
  for (const QString& name : ChannelFiles) {
    QStringList value;
    GetDataItem(channelPath_ + name, key(TDataFileKeys::ChannelNameKey), value);
    ChannelNames << (value.isEmpty() ? QStringLiteral("Unnamed") : value.constFirst());
  }
}

void TFormOpenPlotDialog::PopulateOutlookPlotList() {
  for (qsizetype i = 0; i < PlotFiles.size(); ++i) {
    auto* row = new QTreeWidgetItem(
        plotGroup_, {PlotNames[i], PlotDataTypes[i] == 0 ? QStringLiteral("Time Domain") : QStringLiteral("Histogram"),
                     PlotFiles[i]});
    // The handlers find the file by this number, not by the row's text or position.
    row->setData(0, Qt::UserRole, static_cast<int>(i));
  }
  if (plotGroup_->childCount() > 0)
    AdvOutlookListPlot->setCurrentItem(plotGroup_->child(0));
}

void TFormOpenPlotDialog::AdvOutlookListPlotSelectionChange() {
  AdvGlowButtonOpen->setEnabled(true);
  RichEditPlot->clear();
  QTreeWidgetItem* row = selectedRow(*AdvOutlookListPlot, plotGroup_);
  if (row == nullptr)
    return;
  SelectedPlotIndex = row->data(0, Qt::UserRole).toInt();
  if (SelectedPlotIndex < 0 || SelectedPlotIndex >= PlotFiles.size())
    return;
  const QString file = plotPath_ + PlotFiles[SelectedPlotIndex];
  QStringList comment;
  if (GetDataItem(file, key(TDataFileKeys::PlotCommentKey), comment) && !comment.isEmpty())
    PutRichText(*RichEditPlot->document(), comment, QStringLiteral(" "));
  RichEditChannel->clear();
  AdvOutlookListChannel->clear();
  channelGroup_ = makeGroup(AdvOutlookListChannel);
  QStringList named;
  GetDataItem(file, key(TDataFileKeys::PlotChannelFileNamesKey), named);
  // File names are compared without regard to case. Files the plot names but the channel folder
  // doesn't hold get no row.
  for (qsizetype j = 0; j < ChannelFiles.size(); ++j)
    if (named.contains(ChannelFiles[j], Qt::CaseInsensitive)) {
      auto* channel = new QTreeWidgetItem(channelGroup_, {ChannelNames[j], ChannelFiles[j]});
      // j counts through ChannelFiles, not through the shown rows: if just the third file is
      // named, its only row carries 2.
      channel->setData(0, Qt::UserRole, static_cast<int>(j));
    }
  if (channelGroup_->childCount() == 0) {
    auto* none = new QTreeWidgetItem(channelGroup_, {QStringLiteral("No associated channels")});
    // -1 lies outside ChannelFiles, so the channel handler shows no comment for this row.
    none->setData(0, Qt::UserRole, -1);
  }
  // Makes the channel handler run, which loads the first channel's comment.
  AdvOutlookListChannel->setCurrentItem(channelGroup_->child(0));
}

void TFormOpenPlotDialog::AdvOutlookListChannelSelectionChange() {
  AdvGlowButtonOpen->setEnabled(true);
  RichEditChannel->clear();
  // The group row carries no number of its own and would read as 0, the first channel file, so it
  // is replaced by its first row.
  QTreeWidgetItem* row = selectedRow(*AdvOutlookListChannel, channelGroup_);
  if (row == nullptr)
    return;
  const int tag = row->data(0, Qt::UserRole).toInt();
  QStringList comment;
  if (tag >= 0 && tag < ChannelFiles.size() &&
      GetDataItem(channelPath_ + ChannelFiles[tag], key(TDataFileKeys::ChannelCommentKey), comment) &&
      !comment.isEmpty())
    PutRichText(*RichEditChannel->document(), comment, QStringLiteral(" "));
}

// Ends the dialog with accept even if the index points at no file; SelectedPlotFile is then empty,
// and the caller has to test for that.
void TFormOpenPlotDialog::AdvGlowButtonOpenClick() {
  SelectedPlotFile = SelectedPlotIndex >= 0 && SelectedPlotIndex < PlotFiles.size()
                         ? plotPath_ + PlotFiles[SelectedPlotIndex]
                         : QString();
  accept();
}

void TFormOpenPlotDialog::AdvGlowButtonSelectDirectoryClick() {
  const QString folder = folderRow_->pickFolder();
  if (!folder.isEmpty())
    setFolder(folder);
}

void TFormOpenPlotDialog::AdvGlowButtonSelectDefaultDirectoryClick() { setFolder(folderRow_->defaultFolder()); }

// Runs on Enter and on loss of focus, since editingFinished reports both. An empty result changes
// nothing.
void TFormOpenPlotDialog::AdvEditPathExit() {
  const QString folder = folderRow_->typedFolder();
  if (!folder.isEmpty())
    setFolder(folder);
}
