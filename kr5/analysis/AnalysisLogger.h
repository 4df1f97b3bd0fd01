#pragma once

#include "platform/log/Logger.h"

#include <cstdint>

class TMyCodeSiteObject;

// A module logger of the analysis: obtained from the program's logging layer
// when the object is made and given back when it ends. Without a logging
// layer (tools and tests that run the analysis alone) it logs nothing.
class AnalysisLogger {
public:
  AnalysisLogger(const char* name, const char* displayName, std::uint32_t color);
  ~AnalysisLogger();
  AnalysisLogger(const AnalysisLogger&) = delete;
  AnalysisLogger& operator=(const AnalysisLogger&) = delete;

  template <typename... Args> void Enter(const char* format, const Args&... args) const {
    if (logger_)
      logger_->SendFmt(kr::csmEnterMethod, format, args...);
  }
  void Exit(const char* name) const {
    if (logger_)
      logger_->ExitMethod(name);
  }
  template <typename... Args> void Info(const char* format, const Args&... args) const {
    if (logger_)
      logger_->SendFmt(kr::csmInfo, format, args...);
  }

private:
  TMyCodeSiteObject* owner_ = nullptr;
  kr::Logger* logger_ = nullptr;
};

// "true" or "false", as the log lines show a flag.
inline const char* LogFlag(bool value) { return value ? "true" : "false"; }
