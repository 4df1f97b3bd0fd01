#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace kr {

// Reads a file the user chose, or one named in such a file, whole: only a
// regular file of at most maxBytes is read, so a FIFO, a device or a link to
// one never stalls or floods the program. False with a sentence for the user
// in error ("<path> was not read: not a regular file.").
bool readUserFile(const QString& path, std::size_t maxBytes, QByteArray& content, QString& error);

} // namespace kr
