/*
 * Converts the editor's seven texts to the 256-byte image and back. Build turns the numeric texts
 * into integers, stores them at fixed header offsets and appends the two texts as tagged records;
 * Parse walks the records first and then formats the same header bytes as text. Both directions
 * share the offsets and the byte order, 16-bit values low byte first and 32-bit values high byte
 * first, so a change in one needs the same change in the other. DumpText works from the fields and
 * does not touch an image.
 */
#include "kr5/tools/TCypressEEPROMType.h"

#include "kr5/tools/TEEPROMText.h"


#include <cstdlib>
#include <limits>

namespace {

using T = TCypressEEPROMType;

// Numbers as the user types them: leading blanks skipped, reading stops at
// the first character that does not belong to the number, no number reads
// as 0 and an unsigned number beyond 32 bits as 0xFFFFFFFF.
std::uint32_t unsignedNumber(const QString& text, int base) {
  const QByteArray bytes = text.toLatin1();
  const unsigned long long value = std::strtoull(bytes.constData(), nullptr, base);
  // Clamped rather than cut: 4294967296 becomes 4294967295, while a plain cast would give 0.
  return value > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                           : static_cast<std::uint32_t>(value);
}

// Clamps to the signed 32-bit range. Build stores just the low 16 bits of the result, so -1 is
// stored as FF FF and Parse shows it as 65535.
std::int32_t signedNumber(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  const long long value = std::strtoll(bytes.constData(), nullptr, 10);
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// Bits above the low 16 are dropped: 0x1234 at offset 1 gives image[1] = 0x34 and image[2] = 0x12.
void littleEndian16(TEEPROMImage& image, std::size_t at, std::uint32_t value) {
  image[at] = static_cast<std::uint8_t>(value);
  image[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The shifts run 24, 16, 8, 0, so 1048576 (0x00100000) is stored as 00 10 00 00.
void bigEndian32(TEEPROMImage& image, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    image[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint32_t littleEndian16(const TEEPROMImage& image, std::size_t at) {
  return static_cast<std::uint32_t>(image[at] | image[at + 1] << 8);
}

std::uint32_t bigEndian32(const TEEPROMImage& image, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | image[at + i];
  return value;
}

} // namespace

bool TCypressEEPROMType::Build(const Fields& fields, TEEPROMImage& image) {
  image.fill(0);
  const QByteArray description = TEEPROMText::Bytes(fields.Description);
  const QByteArray dutFile = TEEPROMText::Bytes(fields.DUTFile);
  // Each text costs a tag and a zero byte, and the end tag one more: 17 + 4 + 1 = 22 bytes, which
  // leaves 234 characters for both texts together. The check comes before the first write, because
  // TEEPROMText::Write does not test the room.
  const std::size_t needed = RecordsStart + 2 * 2 + 1 + static_cast<std::size_t>(description.size() + dutFile.size());
  if (needed > image.size())
    return false;
  image[0] = 0xC0;
  littleEndian16(image, 1, unsignedNumber(fields.VID, 16));
  littleEndian16(image, 3, unsignedNumber(fields.PID, 16));
  littleEndian16(image, 5, static_cast<std::uint32_t>(signedNumber(fields.Version)));
  bigEndian32(image, 9, unsignedNumber(fields.MemoryDepth, 10));
  bigEndian32(image, 13, unsignedNumber(fields.MaxMemorySpeed, 10));
  // Both records are written even when their text is empty, as the sum above assumes.
  std::size_t at = RecordsStart;
  TEEPROMText::Write(image, at, Description, description);
  TEEPROMText::Write(image, at, DUTFile, dutFile);
  image[at] = End;
  return true;
}

bool TCypressEEPROMType::Parse(const TEEPROMImage& image, Fields& fields, const QString& blankText,
                               const std::function<void(int tag)>& unknownTag) {
  fields = {};
  // The signed cast makes 0xFF read as -1, and an unknown tag such as 0xFE reaches the callback as
  // -2.
  int tag = static_cast<std::int8_t>(image[RecordsStart]);
  if (tag == -1) {
    fields = {blankText, blankText, blankText, blankText, blankText, blankText, blankText};
    return true;
  }
  std::size_t at = RecordsStart + 1;
  while (tag != End) {
    bool terminated = false;
    const QString text = TEEPROMText::Read(image, at, terminated);
    // An unknown record is taken to hold a text too, so Read has already stepped over it. If a tag
    // occurs twice, the later text wins.
    if (tag == Description)
      fields.Description = text;
    else if (tag == DUTFile)
      fields.DUTFile = text;
    else if (unknownTag)
      unknownTag(tag);
    if (!terminated || at >= image.size())
      break;
    tag = static_cast<std::int8_t>(image[at++]);
  }
  // The header is read however the record walk ended. The hexadecimal texts carry no leading
  // zeros: 0x04B4 shows as 4B4.
  fields.VID = QString::number(littleEndian16(image, 1), 16).toUpper();
  fields.PID = QString::number(littleEndian16(image, 3), 16).toUpper();
  fields.Version = QString::number(littleEndian16(image, 5));
  fields.MemoryDepth = QString::number(bigEndian32(image, 9));
  fields.MaxMemorySpeed = QString::number(bigEndian32(image, 13));
  // False means that the image is not blank; it does not report a failure.
  return false;
}

bool TCypressEEPROMType::DumpText(const Fields& fields, const QString& fileName) {
  return TEEPROMText::WriteDump(fileName, {
                                              {"VID: ", fields.VID},
                                              {"PID: ", fields.PID},
                                              {"Version: ", fields.Version},
                                              {"Description: ", fields.Description},
                                              {"Memory Depth: ", fields.MemoryDepth},
                                              {"Max Mem Speed (MHz): ", fields.MaxMemorySpeed},
                                              {"DUT EEPROM File: ", fields.DUTFile},
                                          });
}
