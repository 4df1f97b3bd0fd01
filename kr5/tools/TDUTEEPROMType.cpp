#include "kr5/tools/TDUTEEPROMType.h"

#include "kr5/tools/TEEPROMText.h"

#include <QFile>

namespace {

using T = TDUTEEPROMType;

// The builder's order: the texts before Good, then those after it.
constexpr T::Tag kBeforeGood[] = {T::Device,       T::BaseFirmware, T::UnpackerName, T::UnpackerParams,
                                  T::ControlPanel, T::Revision,     T::MfgDate};
constexpr T::Tag kAfterGood[] = {T::TestDate, T::ManualURL};

bool isText(int tag) { return tag >= 0 && tag <= T::ManualURL && tag != T::Good && tag != T::End; }

} // namespace

bool TDUTEEPROMType::Build(const Fields& fields, TEEPROMImage& image) {
  image.fill(0);
  QByteArray texts[ManualURL + 1];
  std::size_t needed = 2 + 1; // Good and End
  for (int tag = 0; tag <= ManualURL; ++tag) {
    texts[tag] = TEEPROMText::Bytes(fields.Text[tag]);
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
    if (tag == Good) {
      if (at >= image.size())
        break;
      fields.Good = static_cast<std::int8_t>(image[at++]) > 0;
    } else {
      bool terminated = false;
      const QString text = TEEPROMText::Read(image, at, terminated);
      if (isText(tag))
        fields.Text[tag] = text;
      else if (unknownTag)
        unknownTag(tag);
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
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    return false;
  const auto line = [&](const char* label, const QString& text) {
    file.write(label);
    file.write(TEEPROMText::Bytes(text));
    file.write("\n");
  };
  line("Device: ", fields.Text[Device]);
  line("Base Firmware: ", fields.Text[BaseFirmware]);
  line("Unpacker Name: ", fields.Text[UnpackerName]);
  line("Unpacker Params: ", fields.Text[UnpackerParams]);
  line("Control Panel: ", fields.Text[ControlPanel]);
  line("Manual URL: ", fields.Text[ManualURL]);
  line("Revision: ", fields.Text[Revision]);
  line("Mfg Date: ", fields.Text[MfgDate]);
  line("Test Date: ", fields.Text[TestDate]);
  line("Good: ", fields.Good ? "True" : "False");
  return true;
}
