/*
 * Loads and stores the sender's name and address as two values of one INI section, converted
 * between QString and UTF-8 std::string both ways.
 */
#include "kr5/shell/report/TRememberedSender.h"

#include "platform/ui/IniFile.h"

namespace {
const char Section[] = "Sender";
} // namespace

TRememberedSender TRememberedSender::Read(const QString& file) {
  const kr::IniFile ini(file.toStdString());
  return {QString::fromStdString(ini.ReadString(Section, "RememberName", "")),
          QString::fromStdString(ini.ReadString(Section, "RememberEmail", ""))};
}

bool TRememberedSender::Write(const QString& file) const {
  try {
    kr::IniFile ini(file.toStdString());
    ini.WriteString(Section, "RememberName", Name.toStdString());
    ini.WriteString(Section, "RememberEmail", Email.toStdString());
    ini.UpdateFile();
    return true;
  } catch (const std::exception&) {
    // The result alone tells of a failure; the exception's reason is dropped.
    return false;
  }
}
