/*
 * Turns the numeric status and error codes of an update check into names and into one message for
 * the user. Both name functions search their own table through nameIn, and ErrorMessage joins the
 * results. The two sets of codes are separate: 2 is WebUpdateNotFound as a status but
 * ErrUpdateFileZeroLen as an error.
 */
#include "kr5/shell/update/WebUpdateStatus.h"

#include <array>
#include <utility>

namespace {

QString nameIn(const auto& table, int code) {
  for (const auto& [number, name] : table)
    if (number == code)
      return QString::fromLatin1(name);
  return "Unknown";
}

} // namespace

QString WebUpdateStatus::StatusName(int status) {
  // Holds more codes than the Status enum, so a number without an enumerator, such as 5, still
  // gets its name.
  static constexpr std::array<std::pair<int, const char*>, 20> names{{
      {0, "WebUpdateSuccess"},        {1, "WebUpdateAccessError"},     {2, "WebUpdateNotFound"},
      {3, "WebUpdateInformation"},    {4, "WebUpdateNoNewVersion"},    {5, "WebUpdateNewVersion"},
      {6, "WebUpdateHTTPStatus"},     {7, "WebUpdateHTMLDialog"},      {8, "WebUpdateCABError"},
      {9, "WebUpdateSpawnFail"},      {10, "WebUpdateWrongSource"},    {11, "WebUpdateSignatureError"},
      {12, "WebUpdateWhatsNew"},      {13, "WebUpdateEUL"},            {14, "WebUpdateWhatsnewCancel"},
      {15, "WebUpdateEULACancel"},    {16, "WebUpdatePostConnectFail"}, {17, "WebUpdatePostPostFail"},
      {18, "WebUpdateExecAndWait"},   {255, "WebUpdateUndefined"},
  }};
  return nameIn(names, status);
}

QString WebUpdateStatus::ErrorName(int error) {
  static constexpr std::array<std::pair<int, const char*>, 7> names{{
      {0, "ErrControlFileNotFound"},
      {1, "ErrUpdateFileNotFound"},
      {2, "ErrUpdateFileZeroLen"},
      {3, "ErrUpdateTargetEqual"},
      {4, "ErrUpdateSignatureError"},
      {5, "ErrConnectError"},
      {255, "ErrUndefined"},
  }};
  return nameIn(names, error);
}

// Status 8 with error 4 reads "Status: WebUpdateCABError (8)" and "Error: ErrUpdateSignatureError
// (4)". The number keeps an "Unknown" code identifiable.
QString WebUpdateStatus::ErrorMessage(int status, int error) {
  return QString::asprintf("An error occurred while checking for updates.\n\nStatus: %s (%d)\nError: %s (%d)",
                           qUtf8Printable(StatusName(status)), status, qUtf8Printable(ErrorName(error)), error);
}
