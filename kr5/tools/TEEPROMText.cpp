/*
 * Reads and writes the tagged text records of both EEPROM types and writes their text dumps. Read
 * and Write move the caller's position, so successive calls walk through the image.
 */
#include "kr5/tools/TEEPROMText.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace TEEPROMText {

QString Read(const TEEPROMImage& image, std::size_t& at, bool& terminated) {
  const auto begin = image.begin() + static_cast<std::ptrdiff_t>(std::min(at, image.size()));
  const auto zero = std::find(begin, image.end(), std::uint8_t{0});
  terminated = zero != image.end();
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(&*begin), zero - begin);
  at = terminated ? static_cast<std::size_t>(zero - image.begin()) + 1 : image.size();
  return text;
}

// One byte per QChar, so the size of the result is the room the text takes in the image.
QByteArray Bytes(const QString& text) { return text.toLatin1(); }

// Takes text.size() + 2 bytes, the amount both Build functions count before they call it.
void Write(TEEPROMImage& image, std::size_t& at, std::uint8_t tag, const QByteArray& text) {
  image[at++] = tag;
  std::memcpy(image.data() + at, text.constData(), static_cast<std::size_t>(text.size()));
  at += static_cast<std::size_t>(text.size());
  image[at++] = 0;
}

bool WriteDump(const QString& fileName, const std::vector<std::pair<const char*, QString>>& lines) {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    return false;
  for (const auto& [label, text] : lines) {
    file.write(label);
    file.write(Bytes(text));
    file.write("\n");
  }
  file.close();
  return file.error() == QFileDevice::NoError;
}

} // namespace TEEPROMText
