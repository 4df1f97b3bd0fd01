#include "kr5/tools/TEEPROMText.h"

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

QByteArray Bytes(const QString& text) { return text.toLatin1(); }

void Write(TEEPROMImage& image, std::size_t& at, std::uint8_t tag, const QByteArray& text) {
  image[at++] = tag;
  std::memcpy(image.data() + at, text.constData(), static_cast<std::size_t>(text.size()));
  at += static_cast<std::size_t>(text.size());
  image[at++] = 0;
}

} // namespace TEEPROMText
