#pragma once

#include <QString>

#include <stdexcept>

// The base of every exception KR5 raises for a failure the user may be shown;
// its message is the text of the error box and of the log line.
class Exception : public std::runtime_error {
public:
  explicit Exception(const QString& message) : std::runtime_error(message.toStdString()) {}
  explicit Exception(const char* message) : std::runtime_error(message) {}
  QString Message() const { return QString::fromStdString(what()); }
};
