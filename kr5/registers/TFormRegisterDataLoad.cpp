/*
 * Lets the user pick a saved register file, edit its comment and load it. The constructor lists
 * the files once, and selecting a row then shows that file's comment, or a fixed notice with
 * loading disabled if the file can't be loaded. SelectedDataFileIndex ties the selected row to the
 * parallel lists DataFiles and FileInfo, and CommentChanged records whether the editor holds text
 * not yet written. Edits go back to the file when another row is selected, just before a load and
 * when the dialog ends, so each of these steps must write back before the editor or the index
 * changes.
 */
#include "kr5/registers/TFormRegisterDataLoad.h"

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/FoundFiles.h"
#include "kr5/core/RichText.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UserFile.h"
#include "kr5/registers/RegisterFileText.h"
#include "kr5/registers/RegisterNotesToolBar.h"
#include "kr5/registers/TRegisterUtility.h"
#include "platform/ui/richtext/RichTextToolBar.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

// Notice put into the editor in place of a comment when a file can't be loaded. It is RTF: \cf1
// picks the first colour table entry, red, and \fs22 counts half-points, so the text is 11 points.
const QString TFormRegisterDataLoad::ObsoleteFileText =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
    "Calibri;}}{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator Msftedit "
    "5.41.21.2510;}\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1\\cf1\\lang9\\f0\\fs22 This register data file was "
    "created with an obsolete DUT configuration and cannot be loaded.\\cf0\\par}";

TFormRegisterDataLoad::TFormRegisterDataLoad(QWidget* owner, TRegisterUtility& utility)
    : QDialog(owner), utility_(utility) {
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormRegisterDataLoad", "Register Data Load Module", false, 0xF9FFE7);
  setObjectName("FormRegisterDataLoad");
  setWindowTitle("Load Register Data");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  AdvOutlookListDataFiles = new QTreeWidget(this);
  AdvOutlookListDataFiles->setObjectName("AdvOutlookListDataFiles");
  AdvOutlookListDataFiles->setHeaderLabels({" Register File Name", "Register File Date"});
  AdvOutlookListDataFiles->setRootIsDecorated(false);
  AdvOutlookListDataFiles->header()->resizeSection(0, 360);
  // Enter in the list reaches eventFilter through this, which loads the selected file just as a
  // double click does.
  AdvOutlookListDataFiles->installEventFilter(this);
  LabelEditorInfo = new QLabel("You may use the editor below to modify the notes associated with the file selected "
                               "above. Changes are saved automatically.",
                               this);
  LabelEditorInfo->setWordWrap(true);
  RichEdit = new QTextEdit(this);
  RichEdit->setObjectName("RichEdit");
  RichEdit->setAccessibleName("Comment");
  RichEdit->setTabChangesFocus(false);
  AdvGlowButtonLoad = new QPushButton("Load", this);
  AdvGlowButtonLoad->setObjectName("AdvGlowButtonLoad");
  AdvGlowButtonLoad->setToolTip("Load the selected register data file");
  AdvGlowButtonLoad->setEnabled(false);
  AdvGlowButtonCancel = new QPushButton("Cancel", this);
  AdvGlowButtonCancel->setObjectName("AdvGlowButtonCancel");
  AdvGlowButtonCancel->setToolTip("Don't open a register data file");
  AdvToolBar = MakeRegisterNotesToolBar(*RichEdit, this);
  AdvOfficeFontSelector = AdvToolBar->fontSelector();
  AdvOfficeFontSizeSelector = AdvToolBar->fontSizeSelector();
  AdvOfficeColorSelector = AdvToolBar->colourSelector();

  auto* const buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AdvGlowButtonLoad);
  buttons->addWidget(AdvGlowButtonCancel);
  auto* const column = new QVBoxLayout(this);
  column->addWidget(AdvOutlookListDataFiles, 1);
  column->addWidget(LabelEditorInfo);
  column->addWidget(AdvToolBar);
  column->addWidget(RichEdit, 1);
  column->addLayout(buttons);
  resize(640, 520);

  connect(AdvGlowButtonLoad, &QPushButton::clicked, this, &TFormRegisterDataLoad::AdvGlowButtonLoadClick);
  connect(AdvGlowButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(AdvOutlookListDataFiles, &QTreeWidget::itemSelectionChanged, this,
          &TFormRegisterDataLoad::AdvOutlookListDataFilesSelectionChange);
  connect(AdvOutlookListDataFiles, &QTreeWidget::itemDoubleClicked, this, &TFormRegisterDataLoad::LoadIfLoadable);
  // textChanged also fires when the code itself fills or clears the editor, so code that does so
  // must reset CommentChanged afterwards, or an untouched comment would be written back.
  connect(RichEdit, &QTextEdit::textChanged, this, [this] { CommentChanged = true; });

  PopulateDataFileLists();
  for (int i = 0; i < DataFiles.size(); ++i) {
    auto* const row = new QTreeWidgetItem(AdvOutlookListDataFiles);
    row->setText(0, QFileInfo(DataFiles[i]).fileName());
    row->setText(1, QLocale().toString(FileInfo[i].Date, QLocale::ShortFormat));
    // The row carries its index into DataFiles and FileInfo, so the selection handler finds the
    // file by this number and not by the row's position.
    row->setData(0, Qt::UserRole, i);
  }
  // The signals are already connected, so selecting the first row runs the selection handler and
  // fills the editor. With no files nothing is selected, and the Load button stays disabled as
  // created.
  if (AdvOutlookListDataFiles->topLevelItemCount() > 0)
    AdvOutlookListDataFiles->setCurrentItem(AdvOutlookListDataFiles->topLevelItem(0));
  CommentChanged = false;
}

TFormRegisterDataLoad::~TFormRegisterDataLoad() {
  if (FormCodeSite && Logger)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

// Fills DataFiles and FileInfo in step, so one index serves both. With no register folder both
// stay empty. Whether a file can be loaded is asked once here and kept, and later checks use the
// stored answer.
void TFormRegisterDataLoad::PopulateDataFileLists() {
  const TMethodLog log(Logger, "PopulateDataFileLists");
  DataFiles.clear();
  FileInfo.clear();
  if (utility_.RegisterFolder.isEmpty())
    return;
  const QStringList found = findFiles(utility_.RegisterFolder, "*" + utility_.FileExtension);
  if (Logger)
    Logger->StringList("Register Data files", found);
  for (const QString& name : found) {
    // The default file is skipped whatever the case of its name, so it can't be picked or have its
    // comment edited here.
    if (name.compare(utility_.DefaultFileName, Qt::CaseInsensitive) == 0)
      continue;
    // Folder and name are joined without a separator, so RegisterFolder must already end with one.
    const QString path = utility_.RegisterFolder + name;
    DataFiles << path;
    FileInfo.push_back({QFileInfo(path).lastModified(), utility_.IsLoadable(path)});
  }
  if (Logger)
    Logger->StringList("Data Files", DataFiles);
}

// Writes the editor's text into the file at SelectedDataFileIndex, so it must run while that index
// still names the file the text belongs to. A read-only editor holds the notice and not a comment,
// and is never written. The flag is cleared either way, so a second call without a new edit does
// nothing.
void TFormRegisterDataLoad::writeBackComment() {
  if (CommentChanged && SelectedDataFileIndex >= 0 && SelectedDataFileIndex < DataFiles.size() &&
      !RichEdit->isReadOnly())
    utility_.ReplaceComment(DataFiles[SelectedDataFileIndex], GetRichText(*RichEdit->document()));
  CommentChanged = false;
}

void TFormRegisterDataLoad::AdvOutlookListDataFilesSelectionChange() {
  const TMethodLog log(Logger, "AdvOutlookListDataFilesSelectionChange");
  AdvGlowButtonLoad->setEnabled(true);
  // Must come before the clear and before the index moves on: the editor still holds the previous
  // file's comment, and SelectedDataFileIndex still points to that file.
  writeBackComment();
  RichEdit->clear();
  QTreeWidgetItem* const row = AdvOutlookListDataFiles->currentItem();
  if (!row) {
    if (Logger)
      Logger->Error("Selected POGLItem Null)");
    AdvGlowButtonLoad->setEnabled(false);
    CommentChanged = false;
    return;
  }
  SelectedDataFileIndex = row->data(0, Qt::UserRole).toInt();
  if (SelectedDataFileIndex >= 0 && SelectedDataFileIndex < DataFiles.size()) {
    const QString& path = DataFiles[SelectedDataFileIndex];
    if (Logger)
      Logger->SendFmt(kr::csmLevel2, "%s selected, SelectedDataFileIndex: %d", path, SelectedDataFileIndex);
    // The editor is made read-only along with showing the notice, which is what keeps
    // writeBackComment from storing the notice as the file's comment.
    if (!FileInfo[SelectedDataFileIndex].Loadable) {
      PutRichText(*RichEdit->document(), ObsoleteFileText);
      RichEdit->setReadOnly(true);
      AdvGlowButtonLoad->setEnabled(false);
    } else {
      RichEdit->setReadOnly(false);
      QByteArray bytes;
      QString refusal;
      if (kr::readUserFile(path, register_file::kMaxFileBytes, bytes, refusal)) {
        const register_file::Content content = register_file::parse(bytes);
        if (content.hasComment)
          PutRichText(*RichEdit->document(), content.commentLines, QString());
      }
    }
  }
  // Clearing and filling the editor set the flag through textChanged. Resetting it here means that
  // just looking at a file doesn't rewrite it.
  CommentChanged = false;
}

// Loads the selected file through the utility and closes the dialog. If the index is out of range
// or the file can't be loaded, nothing is loaded, but the dialog still ends as accepted.
void TFormRegisterDataLoad::AdvGlowButtonLoadClick() {
  const TMethodLog log(Logger, "AdvGlowButtonLoadClick");
  if (SelectedDataFileIndex >= 0 && SelectedDataFileIndex < DataFiles.size() &&
      FileInfo[SelectedDataFileIndex].Loadable) {
    SelectedDataFile = DataFiles[SelectedDataFileIndex];
    if (Logger)
      Logger->SendFmt(kr::csmLevel2, "AdvGlowButtonLoadClick: %s selected, SelectedDataFileIndex: %d", SelectedDataFile,
                      SelectedDataFileIndex);
    // The comment as edited goes into the file before its registers are read.
    writeBackComment();
    utility_.LoadRegisterData(SelectedDataFile, *RichEdit->document());
  } else {
    SelectedDataFile.clear();
  }
  accept();
}

void TFormRegisterDataLoad::LoadIfLoadable() {
  if (SelectedDataFileIndex >= 0 && SelectedDataFileIndex < DataFiles.size() &&
      FileInfo[SelectedDataFileIndex].Loadable)
    AdvGlowButtonLoadClick();
}

bool TFormRegisterDataLoad::eventFilter(QObject* watched, QEvent* event) {
  if (watched == AdvOutlookListDataFiles && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      LoadIfLoadable();
      // The key is consumed even when the file can't be loaded; otherwise it could go on to the
      // dialog, whose own handling of Enter clicks a default button.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Load, Cancel and closing the window all end here, so an edited comment is kept even on Cancel.
// SelectedDataFile is cleared as well and so holds a path only while a load is running.
void TFormRegisterDataLoad::done(int result) {
  writeBackComment();
  SelectedDataFile.clear();
  QDialog::done(result);
}
