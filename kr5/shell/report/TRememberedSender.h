#pragma once

#include <QString>

// The sender of the last report ("RememberName", "RememberEmail"), kept in
// a file of its own so that the next report starts with them.
struct TRememberedSender {
  QString Name;
  QString Email;

  // Empty texts when the file or a value is missing.
  static TRememberedSender Read(const QString& file);
  // False when the file cannot be written.
  bool Write(const QString& file) const;
};
