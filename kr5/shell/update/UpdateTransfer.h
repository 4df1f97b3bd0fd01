#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

// One transfer from the update server through libcurl, over the protocols
// given (https with the server's certificate checked, and local files, by
// default); a redirect may lead to https only, at most a few times. A
// transfer that makes no progress for the stall time, connects not within
// it, lasts longer than its total time or brings more than its byte limit
// fails.
struct UpdateTransfer {
  QString url;
  QString userID;
  QString password;
  int stallSeconds = 30;
  int totalSeconds = 120;
  qint64 maxBytes = 256 * 1024;
  // libcurl's protocol names, parted by commas.
  QString protocols = QStringLiteral("https,file");
  const std::atomic<bool>* cancel = nullptr;
  std::function<void(qint64 position, qint64 size)> progress;

  // Why a transfer failed: the file is not on the server, the server could
  // not be reached (or not in time, or not securely), it sent more than the
  // limit, or anything else.
  enum class Failure { None, NotFound, Unreachable, TooLarge, Other };

  // Takes each piece of the body as it arrives; false stops the transfer.
  using Sink = std::function<bool(const char* data, qsizetype size)>;

  // The body, or an empty one with the reason in error and its kind in
  // failure.
  QByteArray fetch(QString& error, Failure* failure = nullptr) const;
  // Hands the body to sink piece by piece; false with the reason in error
  // and its kind in failure.
  bool fetchInto(const Sink& sink, QString& error, Failure* failure = nullptr) const;
};
