#include "kr5/shell/update/UpdateTransfer.h"

#include <curl/curl.h>

#include <QStringList>

namespace {

// What the write callback needs: the sink, the limit and what came so far.
struct Receiving {
  const UpdateTransfer::Sink& sink;
  qint64 maxBytes;
  qint64 received = 0;
  bool tooLarge = false;
  bool sinkFailed = false;
};

size_t receive(char* data, size_t size, size_t count, void* target) {
  auto& r = *static_cast<Receiving*>(target);
  const auto bytes = static_cast<qint64>(size * count);
  if (r.received + bytes > r.maxBytes) {
    r.tooLarge = true;
    return 0;
  }
  r.received += bytes;
  if (!r.sink(data, static_cast<qsizetype>(bytes))) {
    r.sinkFailed = true;
    return 0;
  }
  return size * count;
}

int onProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  const auto* transfer = static_cast<const UpdateTransfer*>(self);
  if (transfer->progress && total > 0)
    transfer->progress(now, total);
  return transfer->cancel && transfer->cancel->load() ? 1 : 0;
}

UpdateTransfer::Failure failureOf(CURLcode result, long responseCode) {
  switch (result) {
  case CURLE_REMOTE_FILE_NOT_FOUND:
  case CURLE_FILE_COULDNT_READ_FILE:
    return UpdateTransfer::Failure::NotFound;
  case CURLE_HTTP_RETURNED_ERROR:
    return responseCode == 404 || responseCode == 410 ? UpdateTransfer::Failure::NotFound
                                                      : UpdateTransfer::Failure::Other;
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_RESOLVE_PROXY:
  case CURLE_COULDNT_CONNECT:
  case CURLE_OPERATION_TIMEDOUT:
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_LOGIN_DENIED:
    return UpdateTransfer::Failure::Unreachable;
  case CURLE_FILESIZE_EXCEEDED:
    return UpdateTransfer::Failure::TooLarge;
  default:
    return UpdateTransfer::Failure::Other;
  }
}

// The protocols a redirect may lead to: those of the transfer but a local
// file, which no server may point at.
QByteArray redirectProtocols(const QString& protocols) {
  QStringList names = protocols.split(',', Qt::SkipEmptyParts);
  names.removeAll(QStringLiteral("file"));
  return names.join(',').toLatin1();
}

} // namespace

QByteArray UpdateTransfer::fetch(QString& error, Failure* failure) const {
  QByteArray body;
  if (!fetchInto(
          [&body](const char* data, qsizetype size) {
            body.append(data, size);
            return true;
          },
          error, failure))
    return {};
  return body;
}

bool UpdateTransfer::fetchInto(const Sink& sink, QString& error, Failure* failure) const {
  if (failure)
    *failure = Failure::Other;
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  CURL* curl = initialised ? curl_easy_init() : nullptr;
  if (!curl) {
    error = "The transfer library could not be started.";
    return false;
  }
  Receiving receiving{sink, maxBytes};
  const QByteArray address = url.toUtf8(), user = userID.toUtf8(), secret = password.toUtf8();
  const QByteArray allowed = protocols.toLatin1(), redirects = redirectProtocols(protocols);
  char message[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, address.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, allowed.constData());
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, redirects.constData());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(stallSeconds));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallSeconds));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(totalSeconds));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "TWebUpdate");
  if (!user.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, secret.constData());
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &receiving);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  const CURLcode result = curl_easy_perform(curl);
  long responseCode = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &responseCode);
  curl_easy_cleanup(curl);
  Failure kind = result == CURLE_OK ? Failure::None : failureOf(result, responseCode);
  if (receiving.tooLarge)
    kind = Failure::TooLarge;
  if (failure)
    *failure = kind;
  if (result == CURLE_OK)
    return true;
  error = message[0] ? QString::fromUtf8(message) : QString::fromUtf8(curl_easy_strerror(result));
  if (kind == Failure::TooLarge)
    error =
        QString("The update server sent more than %1 bytes for %2; the transfer was stopped.").arg(maxBytes).arg(url);
  else if (result == CURLE_OPERATION_TIMEDOUT)
    error = "The update server did not answer in time (" + error + ").";
  else if (result == CURLE_TOO_MANY_REDIRECTS)
    error = "The update server redirected too often (" + error + ").";
  else if (receiving.sinkFailed)
    error = "The download could not be saved.";
  return false;
}
