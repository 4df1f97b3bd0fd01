#pragma once

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kr::test {

// A FIFO for a test of a reader that must refuse one. A reader that opens it
// anyway would wait for a writer for ever: after a grace time a writer comes
// now and then, opens and closes it, so such a reader reads an empty file and
// the test fails on what it read instead of hanging.
class Fifo {
public:
  explicit Fifo(std::string path, std::chrono::milliseconds grace = std::chrono::seconds(3))
      : path_(std::move(path)), made_(::mkfifo(path_.c_str(), 0600) == 0), writer_([this, grace] {
          const auto start = std::chrono::steady_clock::now();
          while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (std::chrono::steady_clock::now() - start < grace)
              continue;
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
              ::close(fd);
          }
        }) {}
  ~Fifo() {
    stop_ = true;
    writer_.join();
  }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  bool made() const { return made_; }
  const std::string& path() const { return path_; }

private:
  const std::string path_;
  const bool made_;
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

} // namespace kr::test
