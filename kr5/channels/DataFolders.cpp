/*
 * Helpers for choosing a data folder and listing its files. The question and the folder dialog
 * both go through UiServices, and an empty result tells the caller to stay where it is.
 */
#include "kr5/channels/DataFolders.h"

#include "kr5/core/FoundFiles.h"
#include "kr5/core/TDataFileKeys.h"
#include "kr5/core/UiServices.h"

#include <QDir>
#include <QFileDialog>

QString WithSlash(const QString& folder) {
  // An empty folder stays empty, because a lone '/' would name the root.
  return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QStringList DataFilesIn(const QString& folder, const QString& extension) {
  // Regular files (or links to one) only: a FIFO or a link to a device is
  // never offered.
  QStringList names = findFiles(folder, QLatin1Char('*') + extension);
  // The backup extension is looked for anywhere in the name, not just at its end.
  names.removeIf(
      [](const QString& name) { return name.contains(QString::fromLatin1(TDataFileKeys::BackupExtension)); });
  return names;
}

QString AcceptTypedFolder(const QString& typed) {
  if (QDir(typed).exists())
    return typed;
  const QString text = QStringLiteral("The directory:\n\n %1\n\ndoesn't exist. Shall I create it?").arg(typed);
  // The folder is created only after a Yes, together with any missing parents. If creation fails,
  // the result is empty, the same as for a No.
  if (UiServices::Current().MessageBox(text, QString(), UiServices::mkWarning, UiServices::mbYes | UiServices::mbNo) ==
          UiServices::mbYes &&
      QDir().mkpath(typed))
    return typed;
  return {};
}

QString ChooseFolder(QWidget* owner, const QString& caption, const QString& start) {
  QFileDialog dialog(owner, caption, start);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (UiServices::Current().ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return QString();
  return dialog.selectedFiles().constFirst();
}
