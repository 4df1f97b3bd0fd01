// The list of report copies is read back before a report deletes files: the
// parser must survive every byte sequence and never yield an empty path or
// one with a line break, and a path it was told to keep must come back
// alone, never as other paths.
#include "kr5/shell/report/TReportCopies.h"
#include "tests/support/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QStringList paths = TReportCopies::Parse(bytes);
  for (const QString& path : paths)
    if (path.isEmpty() || path.contains('\n') || path.contains('\r'))
      std::abort();
  // Every read path, and the whole input as one path, written and read back.
  static const kr::test::TempFolder folder;
  const QString list = QString::fromStdString(folder / "ReportCopies.txt");
  TReportCopies copies(list);
  for (const QString& path : paths)
    copies.Remove(path);
  const QString whole = QString::fromUtf8(bytes);
  for (const QString& path : paths + QStringList{whole})
    copies.Add(path);
  copies.Save();
  const TReportCopies back(list);
  for (const QString& path : paths)
    if (!back.Contains(path))
      std::abort();
  if (back.Contains(whole) != (!whole.isEmpty() && !whole.contains('\n') && !whole.contains('\r')))
    std::abort();
  return 0;
}
