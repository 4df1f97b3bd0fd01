/*
 * Builds the folder row and tells the owning dialog which folder the user wants. pickFolder and
 * typedFolder only report a folder; the row adopts it when the dialog calls showFolder. That call
 * also stores the folder from which the next pick starts and with which typed text is compared.
 */
#include "kr5/channels/DataFolderPicker.h"

#include "kr5/channels/DataFolders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

DataFolderPicker::DataFolderPicker(QWidget* parent, const DataFolderTexts& texts, const QString& defaultFolder)
    : QWidget(parent), label(new QLabel(texts.label, this)), edit(new QLineEdit(this)),
      selectButton(new QPushButton(QStringLiteral("..."), this)),
      defaultButton(new QPushButton(QStringLiteral("Default"), this)), caption_(texts.caption),
      defaultFolder_(defaultFolder) {
  if (!texts.folderName.isEmpty())
    edit->setAccessibleName(texts.folderName);
  // A row without typing also refuses the keyboard focus, so tabbing goes past the edit.
  if (!texts.typed) {
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
  }
  selectButton->setToolTip(texts.selectTip);
  if (!texts.selectName.isEmpty())
    selectButton->setAccessibleName(texts.selectName);
  defaultButton->setToolTip(texts.defaultTip);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(label);
  row->addWidget(edit, 1);
  row->addWidget(selectButton);
  row->addWidget(defaultButton);
}

void DataFolderPicker::showFolder(const QString& folder) {
  folder_ = folder;
  edit->setText(folder);
}

QString DataFolderPicker::pickFolder() { return ChooseFolder(window(), caption_, folder_); }

QString DataFolderPicker::typedFolder() {
  const QString typed = edit->text();
  // The typed text gets its slash before the comparison, so "/data" typed while "/data/" is shown
  // counts as no change. This relies on showFolder being given folders that end with '/'.
  if (WithSlash(typed) == folder_)
    return {};
  const QString folder = AcceptTypedFolder(typed);
  if (folder.isEmpty())
    edit->setText(folder_);
  return folder;
}
