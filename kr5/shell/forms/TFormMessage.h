#pragma once

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;
class TAlertWindow;
class TMyCodeSiteObject;

// The program's small always-on-top "Please wait..." window: one line of
// status text while something long runs, shown until it is cleared, for a
// fixed time or until a hide timer fires. It also owns the alert window for
// short notices that go by themselves. While the splash screen exists,
// status texts go there instead. User-interface thread only.
class TFormMessage : public QWidget {
  Q_OBJECT
public:
  explicit TFormMessage(QWidget* owner);
  ~TFormMessage() override;

  // Shows text (HTML allowed) over the owner. wait > 0: keeps the caller
  // that many ms with the interface alive, then hides the window; hideDelay
  // > 0: returns at once and a timer hides the window then (the wait is
  // skipped). An empty text hides the window and gives focusWindow, when
  // given, the focus.
  void SetMessage(const QString& text, int wait = 0, int hideDelay = 0, QWidget* focusWindow = nullptr);
  // Adds text (HTML allowed) to the alert window and shows it: centred over
  // form's client area, or at the bottom right of the screen without one.
  void ShowAlert(const QString& text, QWidget* form = nullptr);
  void TimerHideTimer();

  QString MessageTemplate;
  QFrame* BevelBox;
  QLabel* HTMLabelMessage;
  QTimer* TimerHide;
  TAlertWindow* AdvAlertWindow;

private:
  TMyCodeSiteObject* Logger = nullptr;
};
