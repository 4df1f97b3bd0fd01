/*
 * File searching, write protection, clearing and moving run on real files in a folder of the
 * test's own, while program starts and documents mostly go to a recorder that answers as the test
 * dictates. FolderTest creates that folder afresh and removes it afterwards, and its touch() sets
 * file ages so that newest and oldest are well defined. The remaining tests cover file names,
 * special folders, the program version and system error texts, with the clock, the application
 * version or errno set just before the call.
 */
#include "kr5/core/CommonUtilitySystem.h"

#include "krdll/api/krdll_defs.h"
#include "tests/support/ManualClock.h"
#include "tests/support/RecordingUiServices.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Records the program starts and document requests instead of doing them;
// programs start and end in time and documents open unless a test says
// otherwise.
class ProgramRecorder final : public kr::test::RecordingUiServices {
public:
  // The defaults describe success; tests change single members afterwards to play a timeout or a
  // failed start.
  ProgramRecorder() {
    documentsOpen = true;
    startable = true;
    run = prFinished;
  }
};

class FolderTest : public ::testing::Test {
protected:
  // Process id and test name keep parallel runs apart, and the first remove_all clears what an
  // aborted run may have left.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kr_files_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  void touch(const fs::path& file, int ageSeconds = 0) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary and closes at the end of this statement. The time is set
    // afterwards, as a later write would replace it.
    std::ofstream(file) << "x";
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
  }
  // An empty argument is handled apart because dir / "" would append a separator.
  QString path(const fs::path& p = {}) const { return QString::fromStdString((p.empty() ? dir : dir / p).string()); }
  QString folder() const { return path() + '/'; }
  static bool readOnly(const fs::path& p) {
    return (fs::status(p).permissions() & fs::perms::owner_write) == fs::perms::none;
  }

  fs::path dir;
};

TEST_F(FolderTest, FindFilesSearchesOnlyFoldersWhoseNamesMatch) {
  touch(dir / "a.csl");
  touch(dir / "B.CSL");
  touch(dir / "c.txt");
  touch(dir / "old" / "d.csl");
  // The folder's own name matches "*.csl", so its contents are searched; "old" does not match, so
  // d.csl stays out of the first list.
  touch(dir / "x.csl" / "e.csl");
  // Matches the mask too but leads back to the start; following it would find the same files again
  // and again.
  fs::create_directory_symlink(dir, dir / "loop.csl");

  QStringList list{"kept"};
  std::vector<TSearchRec> records;
  FindFiles(folder() + "*.csl", list, true, true, &records);
  // Results are appended after what the list already held, and B.CSL shows that the mask ignores
  // case.
  EXPECT_EQ(list, (QStringList{"kept", folder() + "a.csl", folder() + "B.CSL", folder() + "x.csl/e.csl"}));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].Name, "e.csl");
  EXPECT_EQ(records[2].Size, 1);

  QStringList all;
  FindFiles(folder() + "*.*", all, false, true);
  // "*.*" also matches "old", which has no dot, so d.csl now appears. The third argument is false
  // here and gives bare names.
  EXPECT_EQ(all, (QStringList{"a.csl", "B.CSL", "c.txt", "d.csl", "e.csl"}));

  QStringList none;
  FindFiles(folder() + "*.dat", none, true, true);
  EXPECT_TRUE(none.isEmpty());
}

TEST_F(FolderTest, WriteProtectionIsRestoredForExactlyTheFilesThatHadIt) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"})
    touch(dir / name);
  fs::permissions(dir / "a.txt", fs::perms::owner_write, fs::perm_options::remove);
  fs::permissions(dir / "c.txt", fs::perms::owner_write, fs::perm_options::remove);

  QStringList changed;
  // Clearing the protection notes the files that were changed. b.txt was writable already and is
  // not noted.
  SetWriteProtect(folder(), false, false, &changed);
  EXPECT_EQ(changed, (QStringList{folder() + "a.txt", folder() + "c.txt"}));
  EXPECT_FALSE(readOnly(dir / "a.txt") || readOnly(dir / "b.txt") || readOnly(dir / "c.txt"));

  // With a list, protection returns only to the files in it. The call further down passes no list
  // and protects every match, b.txt included.
  SetWriteProtect(folder(), true, false, &changed);
  EXPECT_TRUE(readOnly(dir / "a.txt"));
  EXPECT_FALSE(readOnly(dir / "b.txt"));
  EXPECT_TRUE(readOnly(dir / "c.txt"));

  SetWriteProtect(folder() + "*.txt", true, false, nullptr);
  EXPECT_TRUE(readOnly(dir / "b.txt"));
}

TEST_F(FolderTest, ClearDirectoryKeepsTheNewestFiles) {
  struct Case {
    int keep;
    int deleted;
  };
  // Keeping 100 of 150 deletes 50. 0 and -1 both delete all 150, and a limit above the number of
  // files deletes none.
  for (const Case& c : {Case{100, 50}, Case{0, 150}, Case{-1, 150}, Case{200, 0}}) {
    SCOPED_TRACE(c.keep);
    fs::remove_all(dir / "dumps");
    // Ages run from 1000 s for f0 to 2490 s for f149 in steps of 10 s, so the order is clear. With
    // 100 kept, f0 to f99 must remain.
    for (int i = 0; i < 150; ++i)
      touch(dir / "dumps" / ("f" + std::to_string(i) + ".dat"), 1000 + i * 10); // f0 newest
    // Older than the rest, yet it must survive and stay uncounted, as subfolders are not searched
    // in this call.
    touch(dir / "dumps" / "sub" / "old.dat", 100000);
    EXPECT_EQ(ClearDirectory(path("dumps"), "*.*", false, c.keep), c.deleted);
    int left = 0;
    for (int i = 0; i < 150; ++i)
      if (fs::exists(dir / "dumps" / ("f" + std::to_string(i) + ".dat"))) {
        EXPECT_LT(i, 150 - c.deleted) << "an older file stayed";
        ++left;
      }
    EXPECT_EQ(left, 150 - c.deleted);
    EXPECT_TRUE(fs::exists(dir / "dumps" / "sub" / "old.dat"));
  }
}

TEST_F(FolderTest, MoveFilesKeepsAFileThatCannotReplaceItsTarget) {
  touch(dir / "from" / "one.txt");
  touch(dir / "from" / "two.txt");
  touch(dir / "from" / "sub" / "three.txt");
  fs::create_directories(dir / "to" / "two.txt"); // a folder in the way
  std::ofstream(dir / "to" / "one.txt") << "old";

  // The result counts matching files, not successful moves: two.txt is counted although it stays
  // behind, and the file in "sub" is not counted.
  EXPECT_EQ(MoveFiles(path("from"), path("to"), "*.*"), 2);
  EXPECT_FALSE(fs::exists(dir / "from" / "one.txt"));
  // The old target held 3 bytes and the moved file holds 1, so the size shows that the content was
  // replaced.
  EXPECT_EQ(fs::file_size(dir / "to" / "one.txt"), 1u);
  EXPECT_TRUE(fs::exists(dir / "from" / "two.txt"));
  EXPECT_TRUE(fs::exists(dir / "from" / "sub" / "three.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "to"), fs::directory_iterator()), 2);
}

TEST_F(FolderTest, MoveFilesIntoTheirOwnFolderKeepsThem) {
  touch(dir / "from" / "one.txt");
  fs::create_directory_symlink(dir / "from", dir / "link");
  // Two other spellings of the source folder that a plain comparison of path texts would miss.
  // Deleting the target before the move would then destroy the source file itself.
  for (const QString& target : {path("from") + "/.", path("link")}) {
    SCOPED_TRACE(target.toStdString());
    EXPECT_EQ(MoveFiles(path("from"), target, "*.*"), 1);
    ASSERT_TRUE(fs::exists(dir / "from" / "one.txt"));
    EXPECT_EQ(fs::file_size(dir / "from" / "one.txt"), 1u);
  }
}

TEST(IsValidFileName, RefusesControlNonAsciiAndReservedCharacters) {
  EXPECT_TRUE(IsValidFileName("plain name.txt"));
  EXPECT_TRUE(IsValidFileName("a\"b~"));
  EXPECT_FALSE(IsValidFileName(""));
  EXPECT_FALSE(IsValidFileName("tab\there"));
  EXPECT_FALSE(IsValidFileName(QString::fromUtf8("caf\u00e9")));
  for (QChar c : QString("?[]/\\=+<>:;',*"))
    EXPECT_FALSE(IsValidFileName(QString("a") + c + "b")) << c.toLatin1();
}

TEST(MakeTimeStampedFileName, PutsTheStampIntoTheNamePart) {
  kr::test::ManualClock clock(kr::test::ManualClock::localTime(2026, 12, 17, 9, 30, 5, 42));
  struct Case {
    const char* name;
    const char* separator;
    bool prefix;
    bool milliseconds;
    const char* expected;
  };
  // Only a dot in the last path part starts an extension: the one in "/d.x/" does not count, and
  // "a.b.txt" takes the stamp before ".txt".
  const Case cases[] = {
      {"/d/SignalGeneratorPanel_Cooked_Data.txt", "_", true, true,
       "/d/20261217_093005_042_SignalGeneratorPanel_Cooked_Data.txt"},
      {"name.txt", "-", true, false, "20261217-093005-name.txt"},
      {"/d/name", "_", false, false, "/d/name_20261217_093005"},
      {"/d.x/name", "_", false, false, "/d.x/name_20261217_093005"},
      {"/d/a.b.txt", "_", false, true, "/d/a.b_20261217_093005_042.txt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeTimeStampedFileName(c.name, c.separator, c.prefix, c.milliseconds), c.expected);
}

TEST(GetSpecialFolderLocation, GivesTheDesktopFoldersOrNothing) {
  EXPECT_EQ(GetSpecialFolderLocation(spfAllUsersDocuments),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  EXPECT_EQ(GetSpecialFolderLocation(spfDesktop), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  EXPECT_EQ(GetSpecialFolderLocation(spfWindowsDirectory), "");
  EXPECT_EQ(GetSpecialFolderLocation(static_cast<TSpecialFolder>(46)), "");
}

TEST(ExecuteAndWait, MapsHowTheProgramRanToItsResult) {
  ProgramRecorder ui;
  // The results are 1 for finished or started, 2 for not started and 3 for timed out. Arguments
  // split at spaces outside quotes and lose the quotes, and the program's own folder becomes its
  // working folder.
  EXPECT_EQ(ExecuteAndWait("/opt/tools/setup", "/DIR=\"/opt/my k5\" /SILENT", 10000), 1);
  ASSERT_EQ(ui.starts.size(), 1u);
  EXPECT_EQ(ui.starts[0].program, "/opt/tools/setup");
  EXPECT_EQ(ui.starts[0].arguments, (QStringList{"/DIR=/opt/my k5", "/SILENT"}));
  EXPECT_EQ(ui.starts[0].folder, "/opt/tools");
  EXPECT_EQ(ui.starts[0].timeout, 10000);

  ui.run = UiServices::prTimedOut;
  EXPECT_EQ(ExecuteAndWait("/opt/tools/setup", "", 0), 3);
  EXPECT_EQ(ui.starts.back().timeout, 0);
  ui.run = UiServices::prNotStarted;
  EXPECT_EQ(ExecuteAndWait("/opt/tools/missing", "", 0), 2);

  // Without a wait the program is only started.
  ui.starts.clear();
  EXPECT_EQ(ExecuteAndWait("/opt/tools/viewer", "log.csl", -1), 1);
  ASSERT_EQ(ui.starts.size(), 1u);
  EXPECT_EQ(ui.starts[0].timeout, -1);
  ui.startable = false;
  EXPECT_EQ(ExecuteAndWait("/opt/tools/viewer", "", -1), 2);
}

TEST_F(FolderTest, ExecuteAndWaitOpensADocumentWithoutWaiting) {
  ProgramRecorder ui;
  touch(dir / "notes.rtf");
  // A timeout of 0 would wait for a program, but a document is only handed over to be opened, so
  // nothing appears in starts.
  EXPECT_EQ(ExecuteAndWait(path("notes.rtf"), "", 0), 1);
  EXPECT_EQ(ui.documents, QStringList{path("notes.rtf")});
  EXPECT_TRUE(ui.starts.empty());
}

TEST(ExecuteAndWait, StartsRealPrograms) {
  EXPECT_EQ(ExecuteAndWait("/nonexistent/program", "", 0), 2);
  EXPECT_EQ(ExecuteAndWait("/bin/sh", "-c true", 0), 1);
  const auto start = std::chrono::steady_clock::now();
  // No recorder exists in this test, so real processes run. The sleep lasts 500 ms, and returning
  // within 400 ms shows that -1 does not wait for it.
  EXPECT_EQ(ExecuteAndWait("/bin/sleep", "0.5", -1), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
}

TEST(GetSoftwareVersion, ReadsTheProgramsOwnVersion) {
  // Starts with nines so that a field left unwritten would be noticed.
  KrVersionNumber v{9, 9, 9, 9};
  QCoreApplication::setApplicationVersion("5.0.12.301");
  GetSoftwareVersion(v);
  EXPECT_EQ((std::vector<KrWord>{v.Major, v.Minor, v.Release, v.Build}), (std::vector<KrWord>{5, 0, 12, 301}));
  // Anything but four numeric parts gives four zeros; "5.0" is not taken over in part.
  for (const char* none : {"", "5.0", "5.x.0.1"}) {
    QCoreApplication::setApplicationVersion(none);
    GetSoftwareVersion(v);
    EXPECT_EQ((std::vector<KrWord>{v.Major, v.Minor, v.Release, v.Build}), (std::vector<KrWord>{0, 0, 0, 0}));
  }
}

TEST(GetLastErrorText, GivesTheSystemsTextForTheLastError) {
  errno = ENOENT;
  EXPECT_EQ(GetLastErrorText(), "No such file or directory");
  // With no error pending the text is empty, not the system's own wording for code 0.
  errno = 0;
  EXPECT_EQ(GetLastErrorText(), "");
}

} // namespace
