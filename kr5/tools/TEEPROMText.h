#pragma once

#include "kr5/tools/TEEPROMImage.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <utility>
#include <vector>

// The zero-terminated 8-bit texts that both EEPROM images carry.
namespace TEEPROMText {

// The text from at up to its zero byte, or up to the image's end when it has
// none; at moves past the zero byte (to 256 when there was none).
QString Read(const TEEPROMImage& image, std::size_t& at, bool& terminated);
// The text's 8-bit characters as they are stored.
QByteArray Bytes(const QString& text);
// Appends tag, text and zero byte at at; the caller has checked the room.
void Write(TEEPROMImage& image, std::size_t& at, std::uint8_t tag, const QByteArray& text);
// Writes a text dump of an image's fields, a label and its text a line;
// false when the file could not be written.
bool WriteDump(const QString& fileName, const std::vector<std::pair<const char*, QString>>& lines);

} // namespace TEEPROMText
