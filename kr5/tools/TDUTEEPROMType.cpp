/*
 * Converts the DUT fields to a chain of tagged records starting at byte 0, and back. Build first
 * adds up the room, then writes the non-empty texts around the Good record and closes with the end
 * tag; Parse follows the tags until the end tag, an unterminated text or the end of the image. A
 * text's tag is also its index in Fields::Text, so isText has to pass before a tag read from an
 * image is used as an index.
 */
#include "kr5/tools/TDUTEEPROMType.h"

#include "kr5/tools/TEEPROMText.h"


namespace {

using T = TDUTEEPROMType;

// The builder's order: the texts before Good, then those after it.
constexpr T::Tag kBeforeGood[] = {T::Device,       T::BaseFirmware, T::UnpackerName, T::UnpackerParams,
                                  T::ControlPanel, T::Revision,     T::MfgDate};
// The two lists together must name exactly the tags isText accepts: Build measures by isText but
// writes by these lists.
constexpr T::Tag kAfterGood[] = {T::TestDate, T::ManualURL};

bool isText(int tag) { return tag >= 0 && tag <= T::ManualURL && tag != T::Good && tag != T::End; }

} // namespace

bool TDUTEEPROMType::Build(const Fields& fields, TEEPROMImage& image) {
  image.fill(0);
  QByteArray texts[ManualURL + 1];
  std::size_t needed = 2 + 1; // Good and End
  for (int tag = 0; tag <= ManualURL; ++tag) {
    texts[tag] = TEEPROMText::Bytes(fields.Text[tag]);
    // An empty text gets no record, and Parse leaves its field empty. A three-character text takes
    // 5 bytes: tag, characters and zero byte.
    if (isText(tag) && !texts[tag].isEmpty())
      needed += 2 + static_cast<std::size_t>(texts[tag].size());
  }
  if (needed > image.size())
    return false;
  std::size_t at = 0;
  for (Tag tag : kBeforeGood)
    if (!texts[tag].isEmpty())
      TEEPROMText::Write(image, at, tag, texts[tag]);
  image[at++] = Good;
  image[at++] = fields.Good ? 1 : 0;
  for (Tag tag : kAfterGood)
    if (!texts[tag].isEmpty())
      TEEPROMText::Write(image, at, tag, texts[tag]);
  image[at] = End;
  return true;
}

bool TDUTEEPROMType::Parse(const TEEPROMImage& image, Fields& fields, const QString& blankText,
                           const std::function<void(int tag)>& unknownTag) {
  fields = {};
  int tag = static_cast<std::int8_t>(image[0]);
  if (tag == -1) {
    for (int t = 0; t <= ManualURL; ++t)
      if (isText(t))
        fields.Text[t] = blankText;
    return true;
  }
  std::size_t at = 1;
  while (tag != End) {
    // Good has one raw byte and no zero byte after it, so reading it as a text would swallow the
    // following records.
    if (tag == Good) {
      if (at >= image.size())
        break;
      // The byte is taken as signed: 1 to 127 mean good, while 0 and 0x80 to 0xFF do not.
      fields.Good = static_cast<std::int8_t>(image[at++]) > 0;
    } else {
      bool terminated = false;
      const QString text = TEEPROMText::Read(image, at, terminated);
      if (isText(tag))
        fields.Text[tag] = text;
      else if (unknownTag)
        unknownTag(tag);
      // A text cut off by the end of the image is still kept in its field, but no tag can follow
      // it.
      if (!terminated)
        break;
    }
    if (at >= image.size())
      break;
    tag = static_cast<std::int8_t>(image[at++]);
  }
  return false;
}

bool TDUTEEPROMType::DumpText(const Fields& fields, const QString& fileName) {
  return TEEPROMText::WriteDump(fileName, {
                                              {"Device: ", fields.Text[Device]},
                                              {"Base Firmware: ", fields.Text[BaseFirmware]},
                                              {"Unpacker Name: ", fields.Text[UnpackerName]},
                                              {"Unpacker Params: ", fields.Text[UnpackerParams]},
                                              {"Control Panel: ", fields.Text[ControlPanel]},
                                              {"Manual URL: ", fields.Text[ManualURL]},
                                              {"Revision: ", fields.Text[Revision]},
                                              {"Mfg Date: ", fields.Text[MfgDate]},
                                              {"Test Date: ", fields.Text[TestDate]},
                                              {"Good: ", QString::fromLatin1(fields.Good ? "True" : "False")},
                                          });
}
