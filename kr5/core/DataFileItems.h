#pragma once

#include "kr5/core/DumpNumericData.h"
#include "platform/dsp/VectorOps.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct TXYData;
namespace kr {
class RealBuffer;
}

// Reading one labelled item of a data file, and the numeric dumps written for
// diagnosis while the logging window's "Log Numeric Data" switch
// (DumpNumericData) is on.

// The value lines of the first label line that begins with label (given as a
// data-file key, its trailing line break not compared). Lines are trimmed and
// empty lines skipped; the value ends at the next "//" line. The stream form
// appends the lines' bytes, each followed by "\n" when addLineBreak is set.
// False, with the target untouched, when the file is missing or unreadable;
// false with an empty target when the label has no value line.
bool GetDataItem(const QString& fileName, const QString& label, QByteArray& target, bool addLineBreak);
bool GetDataItem(const QString& fileName, const QString& label, QStringList& target);

// One value a line, formatted "% 20.12f" with '.' as decimal separator and
// ended by CR LF; appended to the file or replacing it.
void DumpRealArray(const double* values, int count, const QString& fileName, bool append);
// The Y values of the record as they are shown (a spectrum's levels).
void DumpRealVector(const TXYData& data, const QString& fileName, bool append);
// The values of a sample block, formatted in memory and written at once: it
// runs for every block while the switch is on. Logs what it dumps. A block of
// a spectrum's magnitudes is dumped as the levels shown of them.
void DumpChannelData(const kr::RealBuffer& buffer, const QString& fileName, bool append,
                     const std::optional<kr::LevelScale>& levels = std::nullopt);
// Writes the bytes as the whole file, whatever the switch says.
void DumpBinaryData(const QString& fileName, const unsigned char* bytes, int length);
