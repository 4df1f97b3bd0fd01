#pragma once

#include "kr5/tools/TEEPROMImage.h"

#include <QString>

#include <functional>

// The capture board's USB controller EEPROM: a 17-byte boot header with the
// USB identity and the sample memory, then tagged zero-terminated 8-bit
// texts from byte 17, ended by the end tag. Builds the image from the
// editor's seven fields, parses it back and writes their text dump.
class TCypressEEPROMType {
public:
  enum Tag : std::uint8_t { Description = 0, End = 1, DUTFile = 2 };
  static constexpr int RecordsStart = 17;

  // The seven fields as the user types them: VID and PID hexadecimal, the
  // rest decimal.
  struct Fields {
    QString VID, PID, Version, Description, MemoryDepth, MaxMemorySpeed, DUTFile;
    bool operator==(const Fields&) const = default;
  };

  // False, with the image left all zero, when the two texts do not fit in
  // the 256 bytes: no record is cut.
  static bool Build(const Fields& fields, TEEPROMImage& image);
  // True when the image is an unprogrammed EEPROM (byte 17 is 0xFF); the
  // fields then hold the blank text. unknownTag hears each record of an
  // unknown kind by its signed value.
  static bool Parse(const TEEPROMImage& image, Fields& fields, const QString& blankText,
                    const std::function<void(int tag)>& unknownTag);
  // The seven lines of the text dump; false when the file cannot be created.
  static bool DumpText(const Fields& fields, const QString& fileName);
};
