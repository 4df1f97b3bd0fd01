#include "kr5/shell/update/UpdateTransfer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A web server on the loopback for one test: every request gets the hostile
// answer of its kind, one connection after the other, until the server goes.
class HostileServer {
public:
  enum class Kind {
    Endless,      // a body without end and without a length
    HugeLength,   // a body announced at 3 GiB
    Trickle,      // a byte now and then, for ever
    RedirectLoop, // a redirect to itself
  };

  explicit HostileServer(Kind kind) : kind_(kind), listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listener_, 8) == 0 &&
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~HostileServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  QString url() const { return QString("http://127.0.0.1:%1/WebUpdateFile.INF").arg(port_); }

private:
  void run() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0)
        continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0)
        continue;
      const timeval limit{0, 100000};
      ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      serve(client);
      ::close(client);
    }
  }

  // False once the client is gone or the server stops.
  bool send(int client, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size() && !stop_) {
      const ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n > 0)
        sent += static_cast<std::size_t>(n);
      else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        return false;
    }
    return sent == bytes.size();
  }

  void serve(int client) {
    std::string request;
    char buffer[4096];
    while (!stop_ && request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n == 0)
        return;
      if (n > 0)
        request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string block(64 * 1024, 'x');
    switch (kind_) {
    case Kind::Endless:
      if (send(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"))
        while (send(client, block)) {
        }
      break;
    case Kind::HugeLength:
      if (send(client, "HTTP/1.1 200 OK\r\nContent-Length: 3221225472\r\nConnection: close\r\n\r\n"))
        while (send(client, block)) {
        }
      break;
    case Kind::Trickle:
      if (send(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"))
        while (send(client, "x"))
          std::this_thread::sleep_for(300ms);
      break;
    case Kind::RedirectLoop:
      send(client,
           "HTTP/1.1 302 Found\r\nLocation: /WebUpdateFile.INF\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      break;
    }
  }

  const Kind kind_;
  const int listener_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Whether the transfer library is in this process.
bool curlLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libcurl") != std::string::npos)
      return true;
  return false;
}

// The transfer library and all it draws in come with the first transfer, not
// with the program: a run that makes none keeps their memory. Declared first,
// so no other transfer of this program has loaded it yet.
TEST(UpdateTransfer, TheFirstTransferLoadsTheTransferLibrary) {
  EXPECT_FALSE(curlLoaded());
  QTemporaryDir folder;
  const QString name = folder.filePath("control.inf");
  std::ofstream(name.toStdString()) << "[Update]";
  UpdateTransfer transfer;
  transfer.url = "file://" + name;
  QString error;
  EXPECT_EQ(transfer.fetch(error), QByteArray("[Update]")) << error.toStdString();
  EXPECT_TRUE(curlLoaded());
}

struct Outcome {
  QByteArray body;
  QString error;
  UpdateTransfer::Failure failure = UpdateTransfer::Failure::None;
};

// The transfer runs on a thread of its own: one that never ends fails the
// test instead of holding it. The server goes first, which lets such a
// transfer end.
Outcome fetchFrom(HostileServer::Kind kind, int totalSeconds, qint64 maxBytes) {
  std::future<Outcome> done;
  const HostileServer server(kind);
  UpdateTransfer transfer;
  transfer.url = server.url();
  transfer.protocols = "http";
  transfer.stallSeconds = 5;
  transfer.totalSeconds = totalSeconds;
  transfer.maxBytes = maxBytes;
  done = std::async(std::launch::async, [transfer] {
    Outcome outcome;
    outcome.body = transfer.fetch(outcome.error, &outcome.failure);
    return outcome;
  });
  if (done.wait_for(30s) != std::future_status::ready) {
    ADD_FAILURE() << "the transfer did not end";
    return {};
  }
  return done.get();
}

TEST(UpdateTransfer, AHostileServerIsCutOffBySizeTimeAndRedirects) {
  const struct {
    HostileServer::Kind kind;
    UpdateTransfer::Failure failure;
    const char* error;
  } cases[] = {
      {HostileServer::Kind::Endless, UpdateTransfer::Failure::TooLarge, "more than 262144 bytes"},
      {HostileServer::Kind::HugeLength, UpdateTransfer::Failure::TooLarge, "more than 262144 bytes"},
      {HostileServer::Kind::Trickle, UpdateTransfer::Failure::Unreachable, "did not answer in time"},
      {HostileServer::Kind::RedirectLoop, UpdateTransfer::Failure::Other, "redirected too often"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = fetchFrom(c.kind, 2, 256 * 1024);
    SCOPED_TRACE(outcome.error.toStdString());
    EXPECT_TRUE(outcome.body.isEmpty());
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_TRUE(outcome.error.contains(c.error));
  }
}

// Plain http is no protocol of the update: nothing is fetched over it.
TEST(UpdateTransfer, OnlyHttpsAndLocalFilesAreFetchedByDefault) {
  const HostileServer server(HostileServer::Kind::Endless);
  UpdateTransfer transfer;
  transfer.url = server.url();
  QString error;
  UpdateTransfer::Failure failure = UpdateTransfer::Failure::None;
  EXPECT_TRUE(transfer.fetch(error, &failure).isEmpty());
  EXPECT_EQ(failure, UpdateTransfer::Failure::Other);
  EXPECT_FALSE(error.isEmpty());
}

} // namespace
