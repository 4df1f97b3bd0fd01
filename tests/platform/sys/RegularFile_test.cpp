/*
 * Checks reading a whole file into a string and opening one as a descriptor, using real files,
 * FIFOs, sockets and devices. The functions return a result with an errno value and a reason text,
 * which the tests compare with what they expect. They also look at the output argument after a
 * refusal, which must be an empty string or -1 rather than an old value.
 */
#include "platform/sys/RegularFile.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using kr::test::TempFolder;

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

TEST(RegularFile, ReadsTheWholeFileAndTellsAMissingOne) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  // 200005 bytes, well below the 1 MiB limit of the call. A read that stops short or translates
  // the CR LF would fail the comparison.
  const std::string content = std::string(200000, 'x') + "\r\nend";
  writeFile(folder / "a.ini", content);
  std::string read;
  const kr::FileResult ok = kr::ReadRegularFile(folder / "a.ini", 1 << 20, read);
  EXPECT_TRUE(ok.ok()) << ok.reason;
  EXPECT_EQ(read, content);

  // read still holds the first file's text here, so the empty string expected below shows that a
  // failed read clears its output.
  const kr::FileResult missing = kr::ReadRegularFile(folder / "none.ini", 1 << 20, read);
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_EQ(missing.reason, "No such file or directory");
  EXPECT_EQ(read, "");
}

// Each of these would stall or flood a plain reader: a FIFO without a writer
// blocks the open, /dev/zero never ends. None of them is opened for reading.
TEST(RegularFile, RefusesWhatIsNotARegularFileWithoutReadingIt) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder / "socket";
  // The strict comparison leaves room for the terminating zero: copy() writes none, but the
  // value-initialised address already holds it.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  for (const std::string& path : {folder.path(), std::string("/dev/zero"), folder / "fifo", socketPath}) {
    std::string content = "stale";
    const kr::FileResult r = kr::ReadRegularFile(path, 1 << 20, content);
    EXPECT_EQ(r.error, EINVAL) << path;
    EXPECT_EQ(r.reason, "not a regular file") << path;
    EXPECT_EQ(content, "") << path;
  }
  ::close(sock);
}

TEST(RegularFile, RefusesAFileLargerThanTheLimit) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  // One byte over: 2097153 against a limit of 2097152. The second read raises the limit to the
  // exact size and must succeed, so the limit itself is still allowed.
  writeFile(folder / "big", std::string(2 * 1024 * 1024 + 1, 'b'));
  std::string content;
  const kr::FileResult r = kr::ReadRegularFile(folder / "big", 2 * 1024 * 1024, content);
  EXPECT_EQ(r.error, EFBIG);
  EXPECT_EQ(r.reason, "larger than 2 MiB");
  EXPECT_EQ(content, "");
  const kr::FileResult exact = kr::ReadRegularFile(folder / "big", 2 * 1024 * 1024 + 1, content);
  EXPECT_TRUE(exact.ok()) << exact.reason;
  EXPECT_EQ(content.size(), 2u * 1024 * 1024 + 1);
}

TEST(RegularFile, OpenGivesABlockingDescriptor) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  writeFile(folder / "f", "abc");
  int fd = -1;
  ASSERT_TRUE(kr::OpenRegularFile(folder / "f", fd).ok());
  // O_NONBLOCK is a status flag and FD_CLOEXEC a descriptor flag, hence the two different fcntl
  // queries.
  const int flags = ::fcntl(fd, F_GETFL);
  EXPECT_EQ(flags & O_NONBLOCK, 0);
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  ::close(fd);

  // fd still holds the number closed above. A refused open must reset it, or a caller could go on
  // to use or close a descriptor that is no longer its own.
  EXPECT_EQ(kr::OpenRegularFile(folder.path(), fd).error, EINVAL);
  EXPECT_EQ(fd, -1);
}

TEST(RegularFile, AnUnreadableFileReportsTheSystemsReason) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  folder.open();
  const std::string path = folder / "secret.ini";
  writeFile(path, "[General]\r\n");
  // Mode 0 does not stop root, so the read has to run unprivileged to fail.
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  KR_EXPECT_CHILD_PASSES(kr::test::RunUnprivileged([&] {
    std::string content;
    const kr::FileResult r = kr::ReadRegularFile(path, 1 << 20, content);
    return r.error == EACCES && r.reason == "Permission denied" ? std::string() : "read gave: " + r.reason;
  }));
}

} // namespace
