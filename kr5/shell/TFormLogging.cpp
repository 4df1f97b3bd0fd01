/*
 * Builds a dialog over the logging layer and passes the user's switches straight on to it. The
 * constructor creates and connects the controls, then refresh fills them from the layer; Select
 * All and Select None change the layer first and call refresh again. The tree's rows are tied to
 * the layer by logger name, which rowOf turns into a current row number for each call. Code that
 * changes the tree itself must block its signals, or the check box handler would take the change
 * for a click. TFormCodeSite::ShowModal, also defined here, runs the dialog.
 */
#include "kr5/shell/TFormLogging.h"

#include "kr5/core/DumpNumericData.h"
#include "kr5/core/FormCodeSite.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The select column holds the check box and its "1" or "0" text; the module column shows the
// display name and carries the logger name as hidden user data.
constexpr int SelectColumn = 0;
constexpr int ModuleColumn = 1;

// The parent given here owns the widget and deletes it, as with the two helpers below, so the
// dialog's raw pointers need no cleanup.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(hint);
  return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& hint) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setToolTip(hint);
  return l;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QLatin1String(name));
  c->setToolTip(hint);
  return c;
}
} // namespace

TFormLogging::TFormLogging(TFormCodeSite& layer, QWidget* parent) : QDialog(parent), layer_(layer) {
  setObjectName(QStringLiteral("FormCodeSite"));
  setWindowTitle(QStringLiteral("Logging Configuration"));
  // The flags replace the dialog's defaults, so the title bar gets just the system menu and the
  // close button besides the title.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The controls must exist before refresh, which writes to nearly all of them.
  buildControls();
  refresh();
}

void TFormLogging::buildControls() {
  AdvOutlookList = new QTreeWidget(this);
  AdvOutlookList->setObjectName(QStringLiteral("AdvOutlookList"));
  AdvOutlookList->setColumnCount(2);
  AdvOutlookList->setHeaderLabels({QStringLiteral("Select"), QStringLiteral("Moldule to be Logged")});
  AdvOutlookList->headerItem()->setToolTip(SelectColumn,
                                           QStringLiteral("Check to enable error logging for this category"));
  AdvOutlookList->setColumnWidth(SelectColumn, 40);
  AdvOutlookList->setRootIsDecorated(true);
  AdvOutlookList->setMinimumHeight(284);

  AdvGlowButtonSelectAll =
      button(this, "AdvGlowButtonSelectAll", QStringLiteral("Select All"), QStringLiteral("Log all categories"));
  AdvGlowButtonSelectNone =
      button(this, "AdvGlowButtonSelectNone", QStringLiteral("Select None"), QStringLiteral("Log no categories"));
  AdvGlowButtonViewLogFile =
      button(this, "AdvGlowButtonViewLogFile", QStringLiteral("View Log File"), QStringLiteral("View a log file"));
  AdvGlowButtonDone =
      button(this, "AdvGlowButtonDone", QStringLiteral("OK"), QStringLiteral("Done, close this window"));
  // Enter in the dialog presses this button.
  AdvGlowButtonDone->setDefault(true);

  LabelLogFileFolder = label(this, "LabelLogFileFolder", QStringLiteral("The directory in which log files are saved"));
  LabelLogFileName = label(this, "LabelLogFileName", QStringLiteral("The name of the current log file"));
  LabelCategoryColor =
      label(this, "LabelCategoryColor", QStringLiteral("The color in which the highlighted module is logged"));
  // A label does not normally paint its own background; without this the colour that showColor
  // puts into the palette would not be seen.
  LabelCategoryColor->setAutoFillBackground(true);
  LabelCategoryColor->setFixedSize(40, 14);

  HTMLCheckBoxLogErrors = checkBox(this, "HTMLCheckBoxLogErrors", QStringLiteral("Always Log Errors"),
                                   QStringLiteral("Log all errors regardless of other settings"));
  HTMLCheckBoxDumpNumericData = checkBox(this, "HTMLCheckBoxDumpNumericData", QStringLiteral("Log Numeric Data"),
                                         QStringLiteral("Log numeric data to Data/DataLogs"));
  // The layer supplies the caption and hint, and they are read only here: a later change in the
  // layer does not reach an open window. The box is hidden as well as disabled when the layer does
  // not offer it.
  HTMLCheckBoxUser = checkBox(this, "HTMLCheckBoxUser", layer_.UserCheckBoxCaption(), layer_.UserCheckBoxHint());
  HTMLCheckBoxUser->setVisible(layer_.UserCheckBoxEnabled());
  HTMLCheckBoxUser->setEnabled(layer_.UserCheckBoxEnabled());
  AdvGlowButtonViewLogFile->setVisible(layer_.FileViewerPresent());
  AdvGlowButtonViewLogFile->setEnabled(layer_.FileViewerPresent());

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AdvGlowButtonSelectAll);
  buttons->addWidget(AdvGlowButtonSelectNone);
  buttons->addWidget(AdvGlowButtonViewLogFile);
  buttons->addStretch();
  buttons->addWidget(AdvGlowButtonDone);

  auto* captions = new QVBoxLayout;
  captions->addWidget(new QLabel(QStringLiteral("Log File Folder:"), this));
  captions->addWidget(new QLabel(QStringLiteral("Log File Name:"), this));
  captions->addWidget(new QLabel(QStringLiteral("Category Color:"), this));
  auto* values = new QVBoxLayout;
  values->addWidget(LabelLogFileFolder);
  values->addWidget(LabelLogFileName);
  values->addWidget(LabelCategoryColor);
  auto* boxes = new QVBoxLayout;
  boxes->addWidget(HTMLCheckBoxLogErrors);
  boxes->addWidget(HTMLCheckBoxDumpNumericData);
  boxes->addWidget(HTMLCheckBoxUser);
  auto* strip = new QHBoxLayout;
  strip->addLayout(captions);
  strip->addLayout(values, 1);
  strip->addLayout(boxes);

  // Giving the layout the dialog as parent installs it, and the nested layouts pass to it as they
  // are added.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AdvOutlookList, 1);
  layout->addLayout(buttons);
  layout->addLayout(strip);
  resize(502, 378);

  connect(AdvGlowButtonSelectAll, &QPushButton::clicked, this, &TFormLogging::ButtonSelectAllClick);
  connect(AdvGlowButtonSelectNone, &QPushButton::clicked, this, &TFormLogging::ButtonSelectNoneClick);
  connect(AdvGlowButtonViewLogFile, &QPushButton::clicked, this, &TFormLogging::ButtonViewLogFileClick);
  connect(AdvGlowButtonDone, &QPushButton::clicked, this, &TFormLogging::ButtonCloseClick);
  // itemChanged comes for changes made by code as well as by the user and for either column, so
  // the handler filters by row and column.
  connect(AdvOutlookList, &QTreeWidget::itemChanged, this, &TFormLogging::AdvOutlookListCheckBoxClick);
  connect(AdvOutlookList, &QTreeWidget::itemSelectionChanged, this, &TFormLogging::AdvOutlookListSelectionChange);
  // The boxes use clicked rather than toggled: setChecked in refresh does not emit clicked, so
  // showing the stored state does not write it back to the layer.
  connect(HTMLCheckBoxLogErrors, &QCheckBox::clicked, this, &TFormLogging::HTMLCheckBoxLogErrorsClick);
  connect(HTMLCheckBoxDumpNumericData, &QCheckBox::clicked, this, &TFormLogging::HTMLCheckBoxDumpNumericDataClick);
  connect(HTMLCheckBoxUser, &QCheckBox::clicked, this, &TFormLogging::HTMLCheckBoxUserClick);
}

void TFormLogging::refresh() {
  // Filling the rows would otherwise emit itemChanged for the texts and check states and run the
  // check box handler while the tree is half built.
  const QSignalBlocker blockList(AdvOutlookList);
  // Deletes the old items, including the one group_ points to, so group_ is set again right away.
  // The selection is lost with them.
  AdvOutlookList->clear();
  group_ = new QTreeWidgetItem(AdvOutlookList, {QString(), QStringLiteral("Main")});
  for (const TFormCodeSite::ModuleRow& row : layer_.ModuleRows()) {
    auto* item =
        new QTreeWidgetItem(group_, {row.Checked ? QStringLiteral("1") : QStringLiteral("0"), row.DisplayName});
    // The key that rowOf searches for; the display name is for the eye only.
    item->setData(ModuleColumn, Qt::UserRole, row.LoggerName);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(SelectColumn, row.Checked ? Qt::Checked : Qt::Unchecked);
    item->setTextAlignment(SelectColumn, Qt::AlignCenter);
  }
  group_->setExpanded(true);
  // The rows' check boxes sit indented under the group: a column of the
  // header's width would cut them off, and the user could not switch a module.
  AdvOutlookList->resizeColumnToContents(SelectColumn);

  // Used only to cut the path down to the file name; the folder label takes its text from the
  // layer's LogFolder.
  const QFileInfo file(layer_.LogFileName());
  LabelLogFileFolder->setText(layer_.LogFolder());
  LabelLogFileName->setText(file.fileName());
  HTMLCheckBoxLogErrors->setChecked(layer_.AlwaysLogErrors());
  HTMLCheckBoxDumpNumericData->setChecked(DumpNumericData);
  HTMLCheckBoxUser->setChecked(layer_.UserCheckBoxChecked());
}

int TFormLogging::rowOf(const QTreeWidgetItem* item) const {
  // Only direct children of the group are modules, so null and the group row itself give -1.
  if (!item || item->parent() != group_)
    return -1;
  // Found by its logger name: a logger created while the window is open adds
  // a row to the layer's list and moves the others.
  const QString loggerName = item->data(ModuleColumn, Qt::UserRole).toString();
  const auto& rows = layer_.ModuleRows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].LoggerName == loggerName)
      return static_cast<int>(i);
  // Also reached when the logger has left the layer's list since the tree was filled.
  return -1;
}

void TFormLogging::showColor(unsigned color) {
  QPalette palette = LabelCategoryColor->palette();
  // Red is in the lowest byte, then green, then blue: 0x0080FF gives red 255, green 128 and blue
  // 0. Bits above the lowest 24 are ignored.
  palette.setColor(QPalette::Window, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  LabelCategoryColor->setPalette(palette);
}

void TFormLogging::AdvOutlookListCheckBoxClick(QTreeWidgetItem* item, int column) {
  const int row = rowOf(item);
  if (row < 0 || column != SelectColumn)
    return;
  const bool checked = item->checkState(SelectColumn) == Qt::Checked;
  // The layer is changed before the row's text, and the number from rowOf is used at once because
  // it can shift when loggers are added.
  layer_.SetModuleChecked(row, checked);
  {
    // Setting the text emits itemChanged too, which would run this handler a second time for the
    // same click.
    const QSignalBlocker block(AdvOutlookList);
    item->setText(SelectColumn, checked ? QStringLiteral("1") : QStringLiteral("0"));
  }
  // The swatch follows the module just switched, even if another row is highlighted.
  showColor(layer_.ModuleRows()[static_cast<std::size_t>(row)].Color);
}

void TFormLogging::AdvOutlookListSelectionChange() {
  const QList<QTreeWidgetItem*> selected = AdvOutlookList->selectedItems();
  // Clearing the selection leaves the swatch at the last colour shown.
  if (selected.isEmpty())
    return;
  const int row = rowOf(selected.first());
  // The layer is called for the group row as well, with -1 as the row.
  const TColor color = layer_.SelectModule(row, AdvOutlookList);
  // The group row has no module and no colour: the swatch keeps its own.
  if (row >= 0)
    showColor(color);
}

void TFormLogging::ButtonSelectAllClick() {
  layer_.SelectAll();
  // The rows still show the old check marks at this point; rebuilding them from the layer brings
  // them into line.
  refresh();
}

void TFormLogging::ButtonSelectNoneClick() {
  layer_.SelectNone();
  refresh();
}

void TFormLogging::ButtonViewLogFileClick() { layer_.ViewLogFile(this); }

// Ends the modal loop with Accepted; there is nothing left to store.
void TFormLogging::ButtonCloseClick() { accept(); }

void TFormLogging::HTMLCheckBoxLogErrorsClick() { layer_.SetAlwaysLogErrors(HTMLCheckBoxLogErrors->isChecked()); }

void TFormLogging::HTMLCheckBoxDumpNumericDataClick() {
  layer_.SetDumpNumericData(HTMLCheckBoxDumpNumericData->isChecked());
}

void TFormLogging::HTMLCheckBoxUserClick() { layer_.SetUserChecked(HTMLCheckBoxUser->isChecked()); }

// Blocks until the window closes. The result is Accepted after the OK button and Rejected after
// Escape or the title bar's close button; neither outcome undoes a change already made.
int TFormCodeSite::ShowModal(QWidget* parent) {
  TFormLogging window(*this, parent);
  return window.exec();
}
