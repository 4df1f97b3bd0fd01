#pragma once

#include "kr5/core/TMyCodeSiteObject.h"

#include <QString>

// Logs a method's entry where it is made and its exit where it goes out of
// scope, also when an exception leaves the method. A null logger (no logging
// layer yet, or a unit that is not set up) logs nothing.
//
//   const TMethodLog log(Logger, "ReadIniFile");
class TMethodLog {
public:
  TMethodLog(TMyCodeSiteObject* logger, const char* name) : logger_(logger), name_(name) {
    if (logger_)
      logger_->EnterMethod(name_);
  }
  // entry: the entry line, for a method that names its arguments there.
  TMethodLog(TMyCodeSiteObject* logger, const char* name, const QString& entry) : logger_(logger), name_(name) {
    if (logger_)
      logger_->EnterMethod(entry);
  }
  // The entry line printf-style, formed only when the logger writes it: for
  // the methods that run on every block.
  template <typename... Args>
  TMethodLog(TMyCodeSiteObject* logger, const char* name, const char* format, const Args&... args)
      : logger_(logger), name_(name) {
    if (logger_)
      logger_->SendFmt(kr::csmEnterMethod, format, args...);
  }
  ~TMethodLog() {
    if (logger_)
      logger_->ExitMethod(name_);
  }
  TMethodLog(const TMethodLog&) = delete;
  TMethodLog& operator=(const TMethodLog&) = delete;

private:
  TMyCodeSiteObject* logger_;
  const char* name_;
};
