#include "kr5/shell/update/UpdateTransfer.h"

#include <curl/curl.h>

namespace {

size_t collect(char* data, size_t size, size_t count, void* target) {
  static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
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
  case CURLE_USE_SSL_FAILED:
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_LOGIN_DENIED:
    return UpdateTransfer::Failure::Unreachable;
  default:
    return UpdateTransfer::Failure::Other;
  }
}

} // namespace

QByteArray UpdateTransfer::fetch(QString& error, Failure* failure) const {
  if (failure)
    *failure = Failure::Other;
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  CURL* curl = initialised ? curl_easy_init() : nullptr;
  if (!curl) {
    error = "The transfer library could not be started.";
    return {};
  }
  QByteArray body;
  const QByteArray address = url.toUtf8(), user = userID.toUtf8(), secret = password.toUtf8();
  char message[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, address.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps,http,https,file");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(stallSeconds));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallSeconds));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "TWebUpdate");
  if (!user.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, secret.constData());
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  const CURLcode result = curl_easy_perform(curl);
  long responseCode = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &responseCode);
  curl_easy_cleanup(curl);
  if (failure)
    *failure = result == CURLE_OK ? Failure::None : failureOf(result, responseCode);
  if (result == CURLE_OK)
    return body;
  error = message[0] ? QString::fromUtf8(message) : QString::fromUtf8(curl_easy_strerror(result));
  if (result == CURLE_OPERATION_TIMEDOUT)
    error = "The update server did not answer in time (" + error + ").";
  return {};
}
