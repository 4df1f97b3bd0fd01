#pragma once

#include <QString>

// The folder a user typed into a dialog's folder edit: an existing folder is
// taken as it is; a missing one is created when the user agrees. Empty when
// neither, and the dialog keeps its folder.
QString AcceptTypedFolder(const QString& typed);
