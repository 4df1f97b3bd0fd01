#pragma once

#include <QEvent>
#include <QObject>

class Session;
class TMyCodeSiteObject;

// Messages to the message target, posted (or handed over) from threads other
// than the user-interface thread.
// A library event was queued for the board manager.
inline constexpr QEvent::Type WM_USER_DLL_EVENT = static_cast<QEvent::Type>(QEvent::User + 2);
inline constexpr QEvent::Type WM_USER_DATA_READY = static_cast<QEvent::Type>(QEvent::User + 3);
// A board-library call of another thread failed: a TDLLErrorEvent.
inline constexpr QEvent::Type WM_USER_DLL_ERROR = static_cast<QEvent::Type>(QEvent::User + 4);
inline constexpr QEvent::Type WM_USER_CONTINUOUS_CAPTURE_STOPPED = static_cast<QEvent::Type>(QEvent::User + 5);

// The hidden receiver of the news that reaches KR5 off its user-interface
// thread: another thread posts one of the messages above to it, and its
// handler runs on the user-interface thread. The data module creates the one
// instance and keeps it in its MessageTarget.
class TFormMessageTarget : public QObject {
  Q_OBJECT
public:
  // session: where a logged error is told (errorLogged: the main window stops
  // a running continuous capture). fftStatsLogged: the data module's flag,
  // cleared when a block arrives. Both must outlive the target.
  TFormMessageTarget(Session& session, bool& fftStatsLogged);
  ~TFormMessageTarget() override;

protected:
  bool event(QEvent* event) override;

private:
  Session& session_;
  bool& fftStatsLogged_;
  TMyCodeSiteObject* Logger = nullptr;
};
