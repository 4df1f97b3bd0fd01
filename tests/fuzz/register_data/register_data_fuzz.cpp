// Register data files are edited by hand and copied between machines: the
// reader must survive every text, and a comment replaced in any file must
// read back as written with the file's records unchanged.
#include "kr5/registers/RegisterFileText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const register_file::Content content = register_file::parse(bytes);
  for (const QStringList& record : content.records)
    for (const QString& field : record)
      if (!field.isEmpty() && register_file::splitRecord(register_file::escapeField(field)) != QStringList{field})
        std::abort();
  if (!content.hasComment)
    return 0;
  const register_file::Content replaced = register_file::parse(register_file::replaceComment(bytes, "{\\rtf1 new\\par}"));
  if (replaced.records != content.records || replaced.commentLines != QStringList{"{\\rtf1 new\\par}"})
    std::abort();
  return 0;
}
