#pragma once

#include "kr5/core/UiServices.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

namespace kr::test {

// UI services that show, open and start nothing: each request is recorded
// and answered with what the test sets. Installed for the object's lifetime.
// Link kr_core.
class RecordingUiServices : public UiServices {
public:
  struct Box {
    QString text, caption;
    MessageKind kind;
    int buttons;
  };
  struct Start {
    QString program;
    QStringList arguments;
    QString folder;
    int timeout; // -1: started by StartProgram, without a wait
  };

  RecordingUiServices() { Install(this); }
  ~RecordingUiServices() override { Install(nullptr); }
  RecordingUiServices(const RecordingUiServices&) = delete;
  RecordingUiServices& operator=(const RecordingUiServices&) = delete;

  int MessageBox(const QString& text, const QString& caption, MessageKind kind, int buttons) override {
    boxes.push_back({text, caption, kind, buttons});
    if (onMessageBox)
      onMessageBox();
    return answer;
  }
  bool OpenDocument(const QString& path) override {
    documents << path;
    return documentsOpen;
  }
  bool OpenDocumentAt(const QString& path, const QString& topic) override {
    opened.push_back(path + "|" + topic);
    return documentsOpen;
  }
  bool OpenUrl(const QUrl& url) override {
    urls << url.toString();
    return urlsOpen;
  }
  bool StartProgram(const QString& program, const QStringList& arguments, const QString& folder, qint64*) override {
    starts.push_back({program, arguments, folder, -1});
    return startable;
  }
  ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QString& folder,
                        int timeoutMs) override {
    starts.push_back({program, arguments, folder, timeoutMs});
    return run;
  }
  QString GetOpenFileName(QWidget*, const QString&, const QString& suggestedFile, const QString& filter) override {
    suggested = suggestedFile;
    offeredFilter = filter;
    return pick;
  }
  // Cursor changes and event-loop passes, in order: "set <shape>", "restore",
  // "events".
  void SetOverrideCursor(Qt::CursorShape shape) override { screen.push_back("set " + std::to_string(shape)); }
  void RestoreOverrideCursor() override { screen.push_back("restore"); }
  void ProcessEvents() override {
    screen.push_back("events");
    if (onProcessEvents)
      onProcessEvents();
  }
  QPoint CursorPosition() override { return pointer; }
  void SetCursorPosition(const QPoint& position) override {
    pointer = position;
    pointerMoves.push_back(position);
  }

  // What the test sees.
  std::vector<Box> boxes;
  QStringList documents;
  std::vector<QString> opened; // "<path>|<topic>"
  QStringList urls;
  std::vector<Start> starts;
  QString suggested;
  QString offeredFilter;
  std::vector<std::string> screen;
  // The mouse pointer as the program sees it, and where it was moved to.
  QPoint pointer{100, 100};
  std::vector<QPoint> pointerMoves;

  // What the test answers.
  int answer = mbOK;
  bool documentsOpen = false;
  bool urlsOpen = false;
  bool startable = false;
  ProgramRun run = prNotStarted;
  QString pick; // empty: the file dialog is cancelled
  // Runs as each box is recorded, to see the program's state at that moment.
  std::function<void()> onMessageBox;
  // Runs at each event-loop pass, for a test whose posted events must run
  // there.
  std::function<void()> onProcessEvents;
};

} // namespace kr::test
