#pragma once

#include <QString>

// The codes under which a failed update check is logged: the stage that
// failed (status) and what went wrong (error), with the names the update log
// gives them.
class WebUpdateStatus {
public:
  enum Status {
    Success = 0,
    AccessError = 1,
    NotFound = 2,
    CABError = 8,
    SpawnFail = 9,
    WrongSource = 10,
    SignatureError = 11,
  };
  enum Error {
    ControlFileNotFound = 0,
    UpdateFileNotFound = 1,
    UpdateFileZeroLen = 2,
    UpdateSignatureError = 4,
    ConnectError = 5,
    Undefined = 255,
  };

  // "Unknown" for a code outside the tables.
  static QString StatusName(int status);
  static QString ErrorName(int error);
  // A CAB error or a failed start is also shown in a message box; the others
  // only in the log and the window.
  static bool ShowsMessageBox(int status) { return status == CABError || status == SpawnFail; }
  static QString ErrorMessage(int status, int error);
};
