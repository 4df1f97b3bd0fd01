#pragma once

#include <QObject>

// Shows every widget's hint for the same time, however long its text, while
// it is installed on the application: Qt would otherwise keep a long hint up
// longer than a short one.
class HintHidePause : public QObject {
  Q_OBJECT
public:
  HintHidePause(int milliseconds, QObject* parent);

  int Pause() const { return pause_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  int pause_;
};
