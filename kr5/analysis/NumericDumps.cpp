/*
 * Writes an array to a dump file, or does nothing when dumping is off or the folder is empty. The
 * file name is appended to the folder text without a separator.
 */
#include "kr5/analysis/NumericDumps.h"

#include "kr5/core/DataFileItems.h"
#include "kr5/core/DumpNumericData.h"

#include <QString>

void DumpAnalysisArray(const std::vector<double>& values, const char* fileName) {
  if (!DumpNumericData)
    return;
  const QString folder = numericDumpFolder();
  if (folder.isEmpty())
    return;
  DumpRealArray(values.data(), static_cast<int>(values.size()), folder + QLatin1String(fileName), false);
}
