// The update control file comes from a server: the parser must survive every
// byte sequence, and what it accepts must be what the download relies on (a
// four-part version, a plain file name, a SHA-256 in hexadecimal).
#include "kr5/shell/update/UpdateControlFile.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  UpdateControlFile control;
  QString error;
  if (!UpdateControlFile::Parse(text, control, error)) {
    if (error.isEmpty())
      std::abort();
    return 0;
  }
  static const QRegularExpression plainName("^[A-Za-z0-9._-]+$");
  if (control.Sha256.size() != 64 || control.File.contains('/') || control.File.startsWith('.') ||
      !plainName.match(control.File).hasMatch() || control.Version.split('.').size() != 4)
    std::abort();
  if (UpdateControlFile::CompareVersions(control.Version, control.Version) != 0 ||
      UpdateControlFile::CompareVersions(control.Version, "0.0.0.0") < 0)
    std::abort();
  return 0;
}
