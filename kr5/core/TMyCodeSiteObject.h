#pragma once

#include "platform/log/Logger.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <type_traits>

class QObject;

// The logger of one module of KR5. Obtain it from the logging layer
// (FormCodeSite->GetCodeSiteObject) in a constructor or a module's set-up
// function and give it back with FormCodeSite->ReleaseCodeSiteObject; never
// delete it. It adds Qt texts to the platform logger: a QString or a format
// argument of type QString is converted only when the message is written, so
// a call on a switched-off module costs a filter check and nothing else.
//
//   Logger->EnterMethod("TFormPlot::Save");
//   Logger->ErrorFmt("TFormPlot::Save: Can't write %s", fileName);
class TMyCodeSiteObject : public kr::Logger {
public:
  using kr::Logger::EnterMethod;
  using kr::Logger::Error;
  using kr::Logger::ExitMethod;
  using kr::Logger::Info;
  using kr::Logger::Send;
  using kr::Logger::StringList;

  void Send(kr::LogKind kind, const char* text) {
    if (Admit(kind))
      Write(kind, text);
  }
  void Send(kr::LogKind kind, const QString& text);
  void EnterMethod(const char* name) { Send(kr::csmEnterMethod, name); }
  void EnterMethod(const QString& name) { Send(kr::csmEnterMethod, name); }
  void ExitMethod(const char* name) { Send(kr::csmExitMethod, name); }
  void ExitMethod(const QString& name) { Send(kr::csmExitMethod, name); }
  void Info(const char* text) { Send(kr::csmInfo, text); }
  void Info(const QString& text) { Send(kr::csmInfo, text); }
  void Error(const char* text) { Send(kr::csmError, text); }
  void Error(const QString& text) { Send(kr::csmError, text); }
  void StringList(const QString& caption, const QStringList& lines);
  // The caption, then "name = value" for each property of the object.
  void Object(const QString& caption, const QObject* object);
  // The caption, then the logger's category, colour and tag.
  void Object(const QString& caption, const kr::Logger& logger);

  // printf-style ("%s" takes a QString, a std::string or a const char*, in UTF-8); formed only
  // when the message passes the filter.
  template <typename... Args> void SendFmt(kr::LogKind kind, const char* format, const Args&... args) {
    static_assert((FormatArgument<Args> && ...),
                  "a format argument must be a number, an enumeration, a pointer, a QString or a std::string");
    if (!Admit(kind))
      return;
    if constexpr (sizeof...(Args) == 0)
      Write(kind, kr::FormatLogText("%s", format));
    else
      Write(kind, kr::FormatLogText(format, pass(hold(args))...));
  }
  template <typename... Args> void InfoFmt(const char* format, const Args&... args) {
    SendFmt(kr::csmInfo, format, args...);
  }
  template <typename... Args> void ErrorFmt(const char* format, const Args&... args) {
    SendFmt(kr::csmError, format, args...);
  }

private:
  template <typename T>
  static constexpr bool FormatArgument =
      PrintfArgument<T> || std::is_same_v<T, QString> || std::is_same_v<T, std::string>;
  // A QString argument lives as UTF-8 bytes until the formatting is done.
  static QByteArray hold(const QString& text) { return text.toUtf8(); }
  template <typename T> static const T& hold(const T& value) { return value; }
  static const char* pass(const QByteArray& bytes) { return bytes.constData(); }
  static const char* pass(const std::string& text) { return text.c_str(); }
  template <typename T> static const T& pass(const T& value) { return value; }
};
