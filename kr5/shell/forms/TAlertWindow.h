#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;

// A small always-on-top window of short notices that go by themselves: it
// keeps a list of messages (HTML allowed), shows one with its place in the
// list ("2 of 3"), lets the user step through, delete or close them, and
// hides after its display time, deleting the messages it showed.
class TAlertWindow : public QWidget {
  Q_OBJECT
public:
  explicit TAlertWindow(QWidget* owner = nullptr);

  void AddMessage(const QString& text);
  // Shows the newest message.
  void ShowNewest();
  void ShowAt(const QPoint& topLeft);
  // At the bottom right of the primary screen, ScreenDistance() in from its edges.
  void ShowBottomRight();
  // The distance from the screen's right and bottom edges: a tenth of the
  // screen's width and height.
  QSize ScreenDistance() const;

  // Whether it has shown at least once, so its position means something.
  bool Shown() const { return shown_; }
  QStringList Messages() const { return messages_; }
  int Current() const { return current_; }
  QString PositionText() const;
  QString CurrentText() const;

  static constexpr int DisplayTime = 15000; // ms

  QLabel* LabelMessage;
  QLabel* LabelPosition;
  QToolButton* ButtonPrevious;
  QToolButton* ButtonNext;
  QToolButton* ButtonDelete;
  QToolButton* ButtonClose;
  QTimer* TimerDisplay;

private:
  void showCurrent();
  void step(int by);
  void deleteCurrent();
  // Hides the window; its messages are gone with it.
  void finish();

  QStringList messages_;
  int current_ = -1;
  bool shown_ = false;
};
