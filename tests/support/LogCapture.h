#pragma once

#include "kr5/core/FormCodeSite.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace kr::test {

// A logging layer writing into a temporary folder, installed as the
// program's FormCodeSite for the capture's lifetime, so a test can read what
// was logged. Errors are written whatever the module switches say. Link
// kr_core.
class LogCapture {
public:
  LogCapture() {
    layer_ = std::make_unique<TFormCodeSite>(folder_.path() + "/", QString(), QString(), nullptr, nullptr);
    FormCodeSite = layer_.get();
  }
  ~LogCapture() {
    layer_.reset();
    FormCodeSite = nullptr;
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Everything logged so far.
  QString text() const {
    QFile file(layer_->LogFileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  int count(const QString& part) const { return static_cast<int>(text().count(part)); }

private:
  QTemporaryDir folder_;
  std::unique_ptr<TFormCodeSite> layer_;
};

} // namespace kr::test
