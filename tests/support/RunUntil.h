#pragma once

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <thread>

namespace kr::test {

// Lets the message loop run until done() holds or the limit passes; false
// when the limit passed first. Short sleeps keep a waiting test from
// spinning a core that the threads under test need.
inline bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

} // namespace kr::test
