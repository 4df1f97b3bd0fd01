#pragma once

#include <QEvent>
#include <QObject>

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
  TFormMessageTarget();
  ~TFormMessageTarget() override;

signals:
  // An error was logged: the main window stops a running continuous capture
  // and releases its continuous-capture button.
  void ContinuousCaptureStopped();

protected:
  bool event(QEvent* event) override;

private:
  TMyCodeSiteObject* Logger = nullptr;
};
