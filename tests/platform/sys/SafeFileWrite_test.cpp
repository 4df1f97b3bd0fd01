/*
 * Exercises two ways of saving on a real file system: replacing a file's whole content, and
 * appending a line that lands complete or not at all. The tests lay out files, links, FIFOs and
 * folders in a temporary folder, make the call, then compare content, mode, owner and the list of
 * entries, where a leftover temporary file shows as an extra name. Cases that need a size limit or
 * fewer rights run in a child process, whose lambda returns an empty string when the outcome was
 * as expected.
 */
#include "platform/sys/SafeFileWrite.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using kr::test::TempFolder;
namespace fs = std::filesystem;

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened gives "<missing>", which keeps an absent file apart from an empty
// one.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
}

// Directory iteration has no defined order, so the names are sorted to compare with a fixed list.
// Links and names with a leading dot are included, so a hidden temporary file shows up too.
std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// lstat describes the entry itself, so a link is not followed. The mask keeps the set-id and
// sticky bits along with the permissions; 0 stands for a failed lstat.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ReplaceFileSafely, KeepsThePermissionsOfTheReplacedFile) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  for (const mode_t mode : {0600, 0640, 0444, 0755}) {
    // to_string gives the mode in decimal, so 0600 becomes f384. A name for each mode means that
    // no round meets the file of the one before.
    const std::string path = folder / ("f" + std::to_string(mode));
    writeFile(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    const kr::FileResult r = kr::ReplaceFileSafely(path, "new");
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(modeOf(path), mode) << std::oct << mode;
  }
  // A new file gets the usual mode for the process's umask.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  // The umask can be read only by setting it, hence the pair of calls above. With a mask of 022
  // the new file must have 0644.
  ASSERT_TRUE(kr::ReplaceFileSafely(folder / "fresh", "x").ok());
  EXPECT_EQ(modeOf(folder / "fresh"), 0666 & ~mask);
}

TEST(ReplaceFileSafely, WritesThroughSymbolicLinksToTheirTarget) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  fs::create_directory(folder / "real");
  writeFile(folder / "real/settings.ini", "old");
  ASSERT_EQ(::chmod((folder / "real/settings.ini").c_str(), 0600), 0);
  // A relative link to a link, as a dotfile manager leaves them.
  fs::create_symlink("real/settings.ini", folder / "middle");
  // middle's target is relative and resolves against the folder that holds the link, not the
  // working directory; this one carries the folder's path. The save has to go through both to
  // reach real/settings.ini.
  fs::create_symlink(folder / "middle", folder / "settings.ini");

  const kr::FileResult r = kr::ReplaceFileSafely(folder / "settings.ini", "new");
  ASSERT_TRUE(r.ok()) << r.reason;
  // A rename over the link's own name would turn it into a regular file and leave the real
  // settings old.
  EXPECT_TRUE(fs::is_symlink(folder / "settings.ini"));
  EXPECT_TRUE(fs::is_symlink(folder / "middle"));
  EXPECT_EQ(readFile(folder / "real/settings.ini"), "new");
  EXPECT_EQ(modeOf(folder / "real/settings.ini"), 0600u);
  EXPECT_EQ(entries(folder / "real"), std::vector<std::string>{"settings.ini"});

  // A link whose target does not exist yet gets it created.
  fs::create_symlink("real/later.ini", folder / "later.ini");
  ASSERT_TRUE(kr::ReplaceFileSafely(folder / "later.ini", "made").ok());
  EXPECT_TRUE(fs::is_symlink(folder / "later.ini"));
  EXPECT_EQ(readFile(folder / "real/later.ini"), "made");
}

TEST(ReplaceFileSafely, NeverFollowsALinkPlantedBesideTheFile) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  writeFile(folder / "victim", "precious");
  writeFile(folder / "settings.ini", "old");
  // Predictable names for a temporary file. Opening one of them with a plain create would follow
  // the link and write the new text into victim.
  for (const char* planted : {"settings.ini.tmp", ".settings.ini.tmp", "settings.tmp"})
    fs::create_symlink(folder / "victim", folder / planted);

  ASSERT_TRUE(kr::ReplaceFileSafely(folder / "settings.ini", "new").ok());
  EXPECT_EQ(readFile(folder / "victim"), "precious");
  EXPECT_EQ(readFile(folder / "settings.ini"), "new");
  EXPECT_EQ(entries(folder.path()), (std::vector<std::string>{".settings.ini.tmp", "settings.ini", "settings.ini.tmp",
                                                              "settings.tmp", "victim"}))
      << "no temporary file is left behind";
}

TEST(ReplaceFileSafely, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  const std::string path = folder / "settings.ini";
  writeFile(path, "old settings");
  // The disk fills up after 100 bytes of the new file.
  KR_EXPECT_CHILD_PASSES(kr::test::RunWithFileSizeLimit(100, [&] {
    // The size limit makes a write beyond byte 100 fail with EFBIG, where a disk that is really
    // full would give ENOSPC. A save that truncated the old file first would have lost its text by
    // then.
    const kr::FileResult r = kr::ReplaceFileSafely(path, std::string(4096, 'n'));
    return r.error == EFBIG && r.reason == "File too large" ? std::string() : "write gave: " + r.reason;
  }));
  EXPECT_EQ(readFile(path), "old settings");
  EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"settings.ini"});
}

TEST(ReplaceFileSafely, RefusesWhatIsNotARegularFile) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  fs::create_directory(folder / "dir");
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", folder / "null");
  // For null it is the type of the link's target that counts: /dev/null is a device, so the save
  // is refused although the entry itself is a link.
  for (const char* name : {"dir", "fifo", "null"}) {
    const kr::FileResult r = kr::ReplaceFileSafely(folder / name, "x");
    EXPECT_EQ(r.error, EINVAL) << name;
    EXPECT_EQ(r.reason, "not a regular file") << name;
  }
  EXPECT_TRUE(fs::is_fifo(folder / "fifo"));
  // A missing parent folder is an error and is not created, as the unchanged list of entries below
  // confirms.
  EXPECT_EQ(kr::ReplaceFileSafely(folder / "missing/f", "x").error, ENOENT);
  EXPECT_EQ(entries(folder.path()), (std::vector<std::string>{"dir", "fifo", "null"}));
}

TEST(ReplaceFileSafely, KeepsTheOwnerWhenRootSavesAnotherUsersFile) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root can keep another user's ownership";
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  const std::string path = folder / "settings.ini";
  writeFile(path, "old");
  // A file newly made by root would belong to root, and with mode 0600 the user whose settings
  // they are could no longer read them.
  ASSERT_EQ(::chown(path.c_str(), kr::test::UnprivilegedUid(), kr::test::UnprivilegedGid()), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(kr::ReplaceFileSafely(path, "new").ok());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kr::test::UnprivilegedUid());
  EXPECT_EQ(st.st_gid, kr::test::UnprivilegedGid());
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Neither a folder the user may not write nor a write-protected file in a
// folder the user may write is changed.
TEST(ReplaceFileSafely, WhatTheUserMayNotWriteStaysAsItWas) {
  TempFolder closed, open;
  ASSERT_TRUE(closed.valid() && open.valid());
  ASSERT_EQ(::chmod(closed.path().c_str(), 0755), 0);
  open.open();
  const std::string inClosed = closed / "settings.ini";
  const std::string protectedFile = open / "protected.ini";
  writeFile(inClosed, "old");
  writeFile(protectedFile, "old");
  // The two cases mirror each other: here the file is writable by everyone but its folder only by
  // the owner, while protectedFile is read-only in the folder opened above.
  ASSERT_EQ(::chmod(inClosed.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(protectedFile.c_str(), 0444), 0);
  // As owner, the unprivileged user could lift the write protection with chmod. The save must
  // report EACCES all the same and not work around the mode.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(protectedFile.c_str(), kr::test::UnprivilegedUid(), kr::test::UnprivilegedGid()), 0);
  }
  KR_EXPECT_CHILD_PASSES(kr::test::RunUnprivileged([&] {
    std::string failures;
    // Failures are gathered as text and returned, since gtest assertions that fail in a child
    // process are not counted in the parent.
    for (const std::string& path : {inClosed, protectedFile}) {
      const kr::FileResult r = kr::ReplaceFileSafely(path, "new");
      if (r.error != EACCES)
        failures += path + " gave: " + r.reason + "; ";
    }
    return failures;
  }));
  EXPECT_EQ(readFile(inClosed), "old");
  EXPECT_EQ(readFile(protectedFile), "old");
  EXPECT_EQ(entries(closed.path()), std::vector<std::string>{"settings.ini"});
  EXPECT_EQ(entries(open.path()), std::vector<std::string>{"protected.ini"});
}

TEST(AppendToFileWhole, StartsANewFileWithItsHeader) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  const std::string path = folder / "log.csv";
  // Both calls pass the header, but the file must hold it once: the call that creates the file
  // writes it, the one that finds a file there does not.
  ASSERT_TRUE(kr::AppendToFileWhole(path, "head\r\n", "one\r\n").ok());
  ASSERT_TRUE(kr::AppendToFileWhole(path, "head\r\n", "two\r\n").ok());
  EXPECT_EQ(readFile(path), "head\r\none\r\ntwo\r\n");
}

TEST(AppendToFileWhole, AWriteCutShortLeavesThePreviousContent) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  const std::string path = folder / "log.csv";
  // 6 + 90 + 2 = 98 bytes, so the limit below is 108. The 52-byte line gets 10 bytes in before the
  // write fails, and those must be cut off again to get back to 98.
  const std::string before = "head\r\n" + std::string(90, 'a') + "\r\n";
  writeFile(path, before);
  const std::string fresh = folder / "fresh.csv";
  // Room for a few more bytes only: the kernel writes part of the line.
  KR_EXPECT_CHILD_PASSES(kr::test::RunWithFileSizeLimit(before.size() + 10, [&] {
    std::string failures;
    const kr::FileResult r = kr::AppendToFileWhole(path, "head\r\n", std::string(50, 'b') + "\r\n");
    if (r.error != EFBIG || r.reason != "File too large")
      failures += "append gave: " + r.reason + "; ";
    // The 200-byte header alone passes the limit of 108. If the partial file stayed, the next
    // append would find an existing file and add its line after half a header.
    const kr::FileResult n = kr::AppendToFileWhole(fresh, std::string(200, 'h'), "line\r\n");
    if (n.error != EFBIG)
      failures += "new file gave: " + n.reason;
    return failures;
  }));
  EXPECT_EQ(readFile(path), before);
  EXPECT_FALSE(fs::exists(fresh)) << "a file the append created is removed again";
}

TEST(AppendToFileWhole, RefusesAFifoAtOnce) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  // Opening a FIFO for writing waits for a reader, and none comes here, so a plain blocking open
  // would hang the test.
  EXPECT_FALSE(kr::AppendToFileWhole(folder / "fifo", "", "x\r\n").ok());
  // A folder gives EISDIR here, while ReplaceFileSafely answers EINVAL for one.
  EXPECT_EQ(kr::AppendToFileWhole(folder.path(), "", "x\r\n").error, EISDIR);
}

} // namespace

namespace {

TEST(ReplaceFileSafely, KeepsTheReplacedFileUnderTheBackupName) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  const std::string path = folder / "ch.dat";
  const std::string backup = folder / "ch.Backup";
  // No old file: no backup is made.
  ASSERT_TRUE(kr::ReplaceFileSafely(path, "one", kr::Sync::Durable, backup).ok());
  EXPECT_EQ(readFile(backup), "<missing>");
  // A backup already there must be overwritten: afterwards it holds "one", the content just
  // replaced, and not "stale".
  writeFile(backup, "stale");
  ASSERT_TRUE(kr::ReplaceFileSafely(path, "two", kr::Sync::Durable, backup).ok());
  EXPECT_EQ(readFile(path), "two");
  EXPECT_EQ(readFile(backup), "one");
  EXPECT_EQ(entries(folder.path()), (std::vector<std::string>{"ch.Backup", "ch.dat"}));

  // A backup name that cannot take the file stops the save: the file stays.
  fs::remove(backup);
  fs::create_directory(backup);
  // A file cannot be renamed over a folder, and with an entry inside, the folder cannot be removed
  // as an empty one either.
  writeFile(backup + "/inside", "x");
  EXPECT_FALSE(kr::ReplaceFileSafely(path, "three", kr::Sync::Durable, backup).ok());
  // The old file must still be under its own name, not moved aside for a backup that failed.
  EXPECT_EQ(readFile(path), "two");
  EXPECT_EQ(entries(folder.path()), (std::vector<std::string>{"ch.Backup", "ch.dat"}));
}

} // namespace
