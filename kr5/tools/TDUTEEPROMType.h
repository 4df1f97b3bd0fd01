#pragma once

#include "kr5/tools/TEEPROMImage.h"

#include <QString>

#include <functional>

// The DUT board's EEPROM: tagged records (a tag byte, then a zero-terminated
// 8-bit text, or for Good one raw byte), ended by the end tag. Builds the
// image from the editor's fields, parses an image back into them and writes
// their text dump.
class TDUTEEPROMType {
public:
  enum Tag : std::uint8_t {
    Device = 0,
    Revision = 1,
    MfgDate = 2,
    Good = 3,
    TestDate = 4,
    End = 5,
    UnpackerName = 6,
    UnpackerParams = 7,
    BaseFirmware = 8,
    ControlPanel = 9,
    ManualURL = 10,
  };

  // The nine texts, indexed by their tag (Good and End hold none), and Good.
  struct Fields {
    QString Text[ManualURL + 1];
    bool Good = false;
    bool operator==(const Fields&) const = default;
  };

  // Writes the records in the editor's order. False, with the image left
  // all zero, when they do not fit in the 256 bytes: no record is cut.
  static bool Build(const Fields& fields, TEEPROMImage& image);
  // True when the image is an unprogrammed EEPROM (first byte 0xFF); the
  // fields then hold the blank text in every text and Good is false.
  // unknownTag hears each record of an unknown kind by its signed value.
  static bool Parse(const TEEPROMImage& image, Fields& fields, const QString& blankText,
                    const std::function<void(int tag)>& unknownTag);
  // The ten lines of the text dump; false when the file cannot be created.
  static bool DumpText(const Fields& fields, const QString& fileName);
};
