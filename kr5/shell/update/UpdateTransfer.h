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

  // Why a transfer failed: the file is not on the server, the server could
  // not be reached (or not in time, or not securely), or anything else.
  enum class Failure { None, NotFound, Unreachable, Other };

  // The body, or an empty one with the reason in error and its kind in
  // failure.
  QByteArray fetch(QString& error, Failure* failure = nullptr) const;
};
