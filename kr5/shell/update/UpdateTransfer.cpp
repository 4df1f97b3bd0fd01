/*
 * Runs one blocking libcurl transfer and streams its body to a sink. fetchInto sets up the handle,
 * and while easyPerform runs, libcurl calls receive for each piece of data and onProgress for
 * progress and cancelling. Both callbacks stop the transfer through their return value, and
 * receive also leaves flags in the shared Receiving, from which fetchInto works out the kind of
 * failure and the message. fetch is the same transfer with a byte array as its sink.
 */
#include "kr5/shell/update/UpdateTransfer.h"

#include "kr5/shell/update/CurlLibrary.h"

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

// A return value other than the size offered makes libcurl end the transfer with a write error, so
// the flags must record the real cause. The limit is tested before the sink sees the piece: with a
// limit of 262144 and 262000 bytes received, a piece of 200 is refused whole, while one of 144
// still fits.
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

// The total is 0 until the size is known, so progress is not reported before then. A nonzero
// return aborts the transfer, which failureOf then classes as Other.
int onProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  const auto* transfer = static_cast<const UpdateTransfer*>(self);
  if (transfer->progress && total > 0)
    transfer->progress(now, total);
  return transfer->cancel && transfer->cancel->load() ? 1 : 0;
}

// An HTTP error arrives as one curl code for every status from 400 up, so the response code
// decides: 404 and 410 mean NotFound, 500 means Other.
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
  // A body cut off by a failure is dropped, not returned in part. A file of no bytes also gives an
  // empty array, so only failure tells the two apart.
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
  // Set at once so that the early return below reports a kind too.
  if (failure)
    *failure = Failure::Other;
  const CurlLibrary* library = CurlLibrary::Get();
  CURL* curl = library ? library->easyInit() : nullptr;
  if (!curl) {
    error = "The transfer library could not be started.";
    return false;
  }
  // libcurl keeps plain pointers to this and to the message buffer, so both must live until the
  // handle is cleaned up.
  Receiving receiving{sink, maxBytes};
  const QByteArray address = url.toUtf8(), user = userID.toUtf8(), secret = password.toUtf8();
  const QByteArray allowed = protocols.toLatin1(), redirects = redirectProtocols(protocols);
  char message[CURL_ERROR_SIZE] = {};
  library->easySetopt(curl, CURLOPT_URL, address.constData());
  library->easySetopt(curl, CURLOPT_PROTOCOLS_STR, allowed.constData());
  library->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, redirects.constData());
  library->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  library->easySetopt(curl, CURLOPT_MAXREDIRS, 5L);
  library->easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  library->easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  library->easySetopt(curl, CURLOPT_FAILONERROR, 1L);
  library->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  library->easySetopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(stallSeconds));
  // Less than one byte a second for stallSeconds counts as stalled.
  library->easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  library->easySetopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallSeconds));
  library->easySetopt(curl, CURLOPT_TIMEOUT, static_cast<long>(totalSeconds));
  // Stops a file whose announced size is over the limit before its body is fetched; receive covers
  // a server that announces none.
  library->easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
  library->easySetopt(curl, CURLOPT_USERAGENT, "TWebUpdate");
  if (!user.isEmpty()) {
    library->easySetopt(curl, CURLOPT_USERNAME, user.constData());
    library->easySetopt(curl, CURLOPT_PASSWORD, secret.constData());
  }
  library->easySetopt(curl, CURLOPT_WRITEFUNCTION, receive);
  library->easySetopt(curl, CURLOPT_WRITEDATA, &receiving);
  // Without this libcurl would not call onProgress, and cancel would go unseen.
  library->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
  library->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  library->easySetopt(curl, CURLOPT_XFERINFODATA, this);
  library->easySetopt(curl, CURLOPT_ERRORBUFFER, message);
  const CURLcode result = library->easyPerform(curl);
  long responseCode = 0;
  // Must come before the cleanup, which frees the handle. The code stays 0 when no HTTP response
  // came.
  library->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &responseCode);
  library->easyCleanup(curl);
  Failure kind = result == CURLE_OK ? Failure::None : failureOf(result, responseCode);
  // A piece refused by receive ends as a write error, which failureOf would class as Other.
  if (receiving.tooLarge)
    kind = Failure::TooLarge;
  if (failure)
    *failure = kind;
  if (result == CURLE_OK)
    return true;
  error = message[0] ? QString::fromUtf8(message) : QString::fromUtf8(library->easyStrerror(result));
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
