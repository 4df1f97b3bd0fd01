#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

// One transfer from the update server through libcurl: FTP, FTPS, HTTP,
// HTTPS and local files only. Plain FTP is asked to use TLS for the session
// and refuses to go on without it. A transfer that makes no progress for
// the stall time, or connects not within it, fails.
struct UpdateTransfer {
  QString url;
  QString userID;
  QString password;
  int stallSeconds = 30;
  const std::atomic<bool>* cancel = nullptr;
  std::function<void(qint64 position, qint64 size)> progress;

  // The body, or an empty one with the reason in error.
  QByteArray fetch(QString& error) const;
};
