#pragma once

#include "kr5/acquisition/THardware.h"

#include <QEvent>
#include <QObject>

#include <deque>
#include <mutex>

// Where the read thread's news reach the user-interface thread: the thread
// queues each piece under a lock and posts a bare event; the event's handler
// takes the oldest piece and hands it to the board manager. News of an
// acquisition that has ended meanwhile is dropped (but a failure is still
// shown).
class THardware::AcquisitionTarget : public QObject {
public:
  enum Kind { DataReady, Failed, Ended };
  struct News {
    Kind What;
    unsigned Serial; // the acquisition it belongs to
    int Board;
    const char* Call; // the failed call's name, a text that lives as long as the program
  };
  static constexpr QEvent::Type NewsArrived = static_cast<QEvent::Type>(QEvent::User + 3);

  explicit AcquisitionTarget(THardware& hardware);
  // Any thread; returns at once.
  void Post(const News& news);

protected:
  bool event(QEvent* event) override;

private:
  THardware& hardware_;
  std::mutex mutex_;
  std::deque<News> queue_;
};
