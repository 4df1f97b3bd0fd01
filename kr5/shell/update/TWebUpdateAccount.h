#pragma once

#include <QString>

// The update server and its release and beta accounts, kept in a settings
// file that only the user may read (it is made so when found open to
// others); none of them is built into the program or ever logged.
struct TWebUpdateAccount {
  QString UpdateServerHost;
  QString ReleaseUserID;
  QString ReleasePassword;
  QString BetaUserID;
  QString BetaPassword;

  // Creates the file with empty accounts when it is missing.
  static TWebUpdateAccount Read(const QString& file);
  // The server's folder as a URL: a host name alone means https; empty when
  // no server is set.
  QString ServerUrl() const;
};
