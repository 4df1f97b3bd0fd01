#pragma once

#include <QByteArray>
#include <QString>

// Writing of the FFT statistics reports and logs. Each returns false with the
// system's reason in error when the file could not be written; the file then
// keeps its previous content.

// Replaces the file as a whole: the text goes to a temporary file in the same
// folder, which takes the file's place only once it is completely written.
bool ReplaceStatisticsFile(const QString& path, const QByteArray& text, QString& error);

// Appends one line, preceded by the header when the file does not exist yet,
// in a single write; a write cut short (a full disk) is undone, so the log
// never ends in a torn line.
bool AppendStatisticsLine(const QString& path, const QByteArray& header, const QByteArray& line, QString& error);
