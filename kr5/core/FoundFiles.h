#pragma once

#include "platform/sys/FileSearch.h"

#include <QString>
#include <QStringList>

// kr::FileSearch for Qt paths: the files in folder whose names match pattern
// without regard to case, relative to folder and sorted the same way (the
// one file look-up of the program).
QStringList findFiles(const QString& folder, const QString& pattern, int options = kr::FileSearch::None);
