/*
 * Holds the numeric-dump switch and a borrowed folder pointer, which is read afresh at each query.
 */
#include "kr5/core/DumpNumericData.h"

#include <QString>

bool DumpNumericData = false;

namespace {
const QString* dumpFolder = nullptr;
} // namespace

void setNumericDumpFolder(const QString* folder) { dumpFolder = folder; }

QString numericDumpFolder() { return dumpFolder ? *dumpFolder : QString(); }
