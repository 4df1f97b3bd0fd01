#pragma once

#include <QEvent>
#include <QObject>

class Session;
class TMyCodeSiteObject;

// The message to the message target, posted from any thread when an error
// was logged; its handler has the main window stop a running continuous
// capture. It is named for what happened, not for what the handler does, and
// no other message of the program takes its number.
inline constexpr QEvent::Type kErrorLoggedEvent = static_cast<QEvent::Type>(QEvent::User + 5);

// The hidden receiver of the logged-error news: another thread posts the
// message above to it, and its handler runs on the user-interface thread.
// (The board manager takes the board library's events and the read
// thread's news through queues of its own.) The data module creates the one
// instance and keeps it in its MessageTarget.
class TFormMessageTarget : public QObject {
  Q_OBJECT
public:
  // session: where a logged error is told (errorLogged: the main window stops
  // a running continuous capture); it must outlive the target.
  explicit TFormMessageTarget(Session& session);
  ~TFormMessageTarget() override;

protected:
  bool event(QEvent* event) override;

private:
  Session& session_;
  TMyCodeSiteObject* Logger = nullptr;
};
