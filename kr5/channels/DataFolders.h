#pragma once

#include <QString>
#include <QStringList>

// The folders the open dialogs list their data files from.

// The folder with a trailing '/', as the dialogs keep it.
QString WithSlash(const QString& folder);

// The files of the folder with the extension, sorted by name without regard
// to case, backups left out.
QStringList DataFilesIn(const QString& folder, const QString& extension);

// The folder a user typed into a dialog's folder edit: an existing folder is
// taken as it is; a missing one is created when the user agrees. Empty when
// neither, and the dialog keeps its folder.
QString AcceptTypedFolder(const QString& typed);
