#pragma once

#include "app/core/FormCodeSite.h"
#include "app/core/UiServices.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

// A logging layer writing into a temporary folder, installed as the
// program's FormCodeSite for the capture's lifetime, so a test can read what
// was logged. Errors are written whatever the module switches say.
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
  QString Text() const {
    QFile file(layer_->LogFileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  int Count(const QString& text) const { return static_cast<int>(Text().count(text)); }

private:
  QTemporaryDir folder_;
  std::unique_ptr<TFormCodeSite> layer_;
};

// Records the message boxes and the documents asked for instead of showing or
// opening anything; installed for its lifetime. OnMessageBox, when set, runs
// as each box is recorded (to see the program's state at that moment).
class RecordingUi final : public UiServices {
public:
  struct Box {
    QString text, caption;
    MessageKind kind;
    int buttons;
  };

  RecordingUi() { Install(this); }
  ~RecordingUi() override { Install(nullptr); }
  RecordingUi(const RecordingUi&) = delete;
  RecordingUi& operator=(const RecordingUi&) = delete;

  int MessageBox(const QString& text, const QString& caption, MessageKind kind, int buttons) override {
    boxes.push_back({text, caption, kind, buttons});
    if (OnMessageBox)
      OnMessageBox();
    return mbOK;
  }
  bool OpenDocument(const QString&) override { return false; }
  bool OpenDocumentAt(const QString& path, const QString& topic) override {
    opened.push_back(path + "|" + topic);
    return true;
  }
  bool OpenUrl(const QUrl&) override { return false; }
  bool StartProgram(const QString&, const QStringList&, const QString&, qint64*) override { return false; }
  void SetOverrideCursor(Qt::CursorShape) override {}
  void RestoreOverrideCursor() override {}
  void ProcessEvents() override {}

  std::vector<Box> boxes;
  std::vector<QString> opened; // "<path>|<topic>"
  std::function<void()> OnMessageBox;
};
