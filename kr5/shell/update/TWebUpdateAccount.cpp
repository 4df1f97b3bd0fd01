/*
 * Loads the update server and its two accounts from an ini file and turns the host into a base
 * URL. Read first sees to the file and its permissions and only then parses it, so a first run
 * yields five empty strings and ServerUrl an empty URL.
 */
#include "kr5/shell/update/TWebUpdateAccount.h"

#include "platform/ui/IniFile.h"

#include <QFile>

namespace {
const char Section[] = "Update Server";
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
} // namespace

TWebUpdateAccount TWebUpdateAccount::Read(const QString& file) {
  if (!QFile::exists(file)) {
    // Created exclusively: a dangling link at the name is not followed.
    QFile create(file);
    if (create.open(QIODevice::NewOnly)) {
      create.setPermissions(kOwnerOnly);
      create.write("[Update Server]\r\nUpdate Server Host=\r\nRelease User ID=\r\nRelease Password=\r\n"
                   "Beta User ID=\r\nBeta Password=\r\n");
    }
  } else if (QFile::permissions(file) & ~(kOwnerOnly | QFile::ReadUser | QFile::WriteUser)) {
    // Reached when group, others or an execute bit have access; the ReadUser and WriteUser bits
    // only describe the current user's own access and are masked out.
    QFile::setPermissions(file, kOwnerOnly);
  }
  const kr::IniFile ini(QFile::encodeName(file).toStdString());
  auto read = [&ini](const char* key) { return QString::fromStdString(ini.ReadString(Section, key, "")); };
  return {read("Update Server Host"), read("Release User ID"), read("Release Password"), read("Beta User ID"),
          read("Beta Password")};
}

QString TWebUpdateAccount::ServerUrl() const {
  if (UpdateServerHost.trimmed().isEmpty())
    return {};
  QString url = UpdateServerHost.contains("://") ? UpdateServerHost : "https://" + UpdateServerHost;
  return url.endsWith('/') ? url : url + '/';
}
