#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The folders the open dialogs list their data files from.

// The folder with a trailing '/', as the dialogs keep it.
QString WithSlash(const QString& folder);

// The regular files (or links to one) of the folder with the extension,
// sorted by name without regard to case, backups left out.
QStringList DataFilesIn(const QString& folder, const QString& extension);

// The folder a user typed into a dialog's folder edit: an existing folder is
// taken as it is; a missing one is created when the user agrees. Empty when
// neither, and the dialog keeps its folder.
QString AcceptTypedFolder(const QString& typed);

// The folder the user picks in the desktop's folder dialog, opened over the
// owner at start; empty when the user cancels.
QString ChooseFolder(QWidget* owner, const QString& caption, const QString& start);
