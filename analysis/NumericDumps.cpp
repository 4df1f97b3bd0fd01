/*
 * Writes an analysis array into the data module's dump folder, and does nothing while the switch
 * is off or Data is null.
 */
#include "analysis/NumericDumps.h"

#include "app/DataFileItems.h"
#include "app/DumpNumericData.h"
#include "app/TData.h"

#include <QString>

void DumpAnalysisArray(const std::vector<double>& values, const char* fileName) {
  if (!DumpNumericData || !Data)
    return;
  DumpRealArray(values.data(), static_cast<int>(values.size()), Data->DataDumpPath + QLatin1String(fileName), false);
}
