/*
 * Holds a flag, off at start, and a borrowed folder pointer: the caller's QString must outlive its
 * use.
 */
#include "app/core/DumpNumericData.h"

#include <QString>

bool DumpNumericData = false;

namespace {
const QString* dumpFolder = nullptr;
} // namespace

void SetNumericDumpFolder(const QString* folder) { dumpFolder = folder; }

QString NumericDumpFolder() { return dumpFolder ? *dumpFolder : QString(); }
