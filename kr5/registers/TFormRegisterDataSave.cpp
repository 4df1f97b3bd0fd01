/*
 * Asks for a file name and a comment, then has the register utility save the registers under that
 * name. Each showing starts from the utility's last file name and comment, if there is one. Save
 * checks the name, completes it with the extension and asks before replacing a file; a bad name or
 * a refused overwrite leaves the dialog open with its input, and only a save closes it as
 * accepted.
 */
#include "kr5/registers/TFormRegisterDataSave.h"

#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/RichText.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/registers/RegisterNotesToolBar.h"
#include "kr5/registers/TRegisterUtility.h"
#include "platform/ui/richtext/RichTextToolBar.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TFormRegisterDataSave::TFormRegisterDataSave(QWidget* owner, TRegisterUtility& utility)
    : QDialog(owner), utility_(utility) {
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormRegisterDataSave", "Register Data Save Module", false, 0xF9FFE7);
  setObjectName("FormRegisterDataSave");
  setWindowTitle("Save Register Data");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* const column = new QVBoxLayout(this);
  auto* const label = new QLabel("Register Data File Name (without a path or extension)", this);
  AdvEditDataFile = new QLineEdit(this);
  AdvEditDataFile->setObjectName("AdvEditDataFile");
  AdvEditDataFile->setToolTip("Enter a file name without a path or extension");
  AdvEditDataFile->setAccessibleName("Register Data File Name");
  label->setBuddy(AdvEditDataFile);
  RichEdit = new QTextEdit(this);
  RichEdit->setObjectName("RichEdit");
  RichEdit->setAccessibleName("Comment");
  QFont font("Arial");
  font.setPointSize(10);
  // The document's default font applies to text that carries no font of its own, so formatted
  // parts of a comment keep theirs.
  RichEdit->document()->setDefaultFont(font);
  AdvToolBar = MakeRegisterNotesToolBar(*RichEdit, this);
  // The three selectors belong to the toolbar; these pointers only give direct access to them.
  AdvOfficeFontSelector = AdvToolBar->fontSelector();
  AdvOfficeFontSizeSelector = AdvToolBar->fontSizeSelector();
  AdvOfficeColorSelector = AdvToolBar->colourSelector();
  AdvGlowButtonSave = new QPushButton("Save", this);
  AdvGlowButtonSave->setObjectName("AdvGlowButtonSave");
  AdvGlowButtonSave->setToolTip("Save the register data");
  AdvGlowButtonCancel = new QPushButton("Cancel", this);
  AdvGlowButtonCancel->setObjectName("AdvGlowButtonCancel");
  AdvGlowButtonCancel->setToolTip("Don't save the register data");
  auto* const buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AdvGlowButtonSave);
  buttons->addWidget(AdvGlowButtonCancel);
  column->addWidget(label);
  column->addWidget(AdvEditDataFile);
  column->addWidget(AdvToolBar);
  column->addWidget(RichEdit, 1);
  column->addLayout(buttons);
  resize(520, 380);
  connect(AdvGlowButtonSave, &QPushButton::clicked, this, &TFormRegisterDataSave::AdvGlowButtonSaveClick);
  connect(AdvGlowButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Enter in the name acts as the Save button.
  connect(AdvEditDataFile, &QLineEdit::returnPressed, this, &TFormRegisterDataSave::AdvGlowButtonSaveClick);
}

TFormRegisterDataSave::~TFormRegisterDataSave() {
  if (FormCodeSite && Logger)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

// Offers the last name and comment again, so a repeated save needs little typing. With no last
// file name both fields are left as they are.
void TFormRegisterDataSave::showEvent(QShowEvent* event) {
  const TMethodLog log(Logger, "FormShow");
  if (!utility_.LastFileName.isEmpty()) {
    AdvEditDataFile->setText(utility_.LastFileName);
    PutRichText(*RichEdit->document(), utility_.LastComment);
  }
  AdvEditDataFile->setFocus();
  QDialog::showEvent(event);
}

void TFormRegisterDataSave::AdvGlowButtonSaveClick() {
  const TMethodLog log(Logger, "AdvGlowButtonSaveClick");
  QString name = AdvEditDataFile->text();
  // Checked before the extension and folder are added, so the test sees just what the user typed.
  // An empty name appears in the message as {Empty}, since a blank there would be hard to read.
  if (!IsValidFileName(name)) {
    UiServices::Current().MessageBox(
        QString("%1 is not a valid file name.\n\n").arg(name.isEmpty() ? QString("{Empty}") : name) +
            "File names may not include paths or any of the following characters:\n\n" + "? [ ] / \\ = + < > : ; ' , *",
        "Error", UiServices::mkError, UiServices::mbOK);
    return;
  }
  // A name typed with the extension isn't given a second one. The comparison heeds case: if the
  // extension were .abc, run1.abc would stay as it is, while run1.ABC would become run1.ABC.abc.
  if (!name.endsWith(utility_.FileExtension, Qt::CaseSensitive))
    name += utility_.FileExtension;
  const QString path = utility_.RegisterFolder + name;
  // The question comes up only if the file exists, and any answer but Yes returns to the open
  // dialog, where another name can be entered.
  if (QFileInfo::exists(path) &&
      UiServices::Current().MessageBox(
          QString("The register data file %1 exists.\n\nDo you want to overwirte it?").arg(name), "Warning",
          UiServices::mkWarning, UiServices::mbYes | UiServices::mbNo) != UiServices::mbYes)
    return;
  utility_.SaveRegisterData(path, *RichEdit->document(), false);
  accept();
}
