/*
 * Each fixture test builds a fresh folder tree on disk, searches it and compares the complete
 * returned list, so a missing, extra or misplaced name fails. Results are paths relative to the
 * searched folder. The last test checks the pattern rule alone and touches no files.
 */
#include "platform/sys/FileSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A temporary folder holding files whose names differ in case (names equal
// but for case sort in byte order), hidden
// entries, a subfolder, a folder named like a file and links of every kind.
class FileSearchTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kr_file_search_XXXXXX").string();
    // mkdtemp writes the unique name over the X's in the string itself, so root can be taken from
    // it only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    for (const char* name : {"LogFile_2026_01_02.csl", "LOGFILE_2026_01_02.csl", "logfile_2026_01_01.CSL",
                             "LogFile_b.txt", ".LogFile_h.csl", "Sub/LogFile_3.csl", "Sub/Deeper/logFile_4.csl",
                             ".Hidden/LogFile_5.csl", "a\\b.csl", "Capture[1].dat"})
      touch(name);
    // The folder's own name fits "*.csl", yet only the file inside it may be listed.
    touch("LogFile_folder.csl/LogFile_6.csl");
    // The link to a file is expected in results, the dangling one never. Nothing is expected under
    // LinkedSub, so searching subfolders must not follow links to folders.
    fs::create_symlink(root / "LogFile_b.txt", root / "LogFile_link.csl");
    fs::create_symlink(root / "missing.csl", root / "LogFile_dangling.csl");
    fs::create_directory_symlink(root / "Sub", root / "LinkedSub");
  }
  void TearDown() override { fs::remove_all(root); }

  void touch(const std::string& name) {
    // An ofstream creates no folders, so the parents must exist first.
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name) << "x";
  }

  fs::path root;
};

TEST_F(FileSearchTest, FindsOrdinaryFilesByPatternWithoutRegardToCaseSorted) {
  const struct {
    const char* pattern;
    int options;
    Names expected;
  } cases[] = {
      {"LogFile_*.csl",
       kr::FileSearch::None,
       {"logfile_2026_01_01.CSL", "LOGFILE_2026_01_02.csl", "LogFile_2026_01_02.csl", "LogFile_link.csl"}},
      {"LOGFILE_*.CSL",
       kr::FileSearch::Hidden,
       {"logfile_2026_01_01.CSL", "LOGFILE_2026_01_02.csl", "LogFile_2026_01_02.csl", "LogFile_link.csl"}},
      {".logfile*", kr::FileSearch::None, {}},
      {"*h.csl", kr::FileSearch::Hidden, {".LogFile_h.csl"}},
      {"logfile_?.csl",
       kr::FileSearch::Subfolders,
       {"LogFile_folder.csl/LogFile_6.csl", "Sub/Deeper/logFile_4.csl", "Sub/LogFile_3.csl"}},
      {"logfile_?.csl",
       kr::FileSearch::Subfolders | kr::FileSearch::Hidden,
       {".Hidden/LogFile_5.csl", "LogFile_folder.csl/LogFile_6.csl", "Sub/Deeper/logFile_4.csl", "Sub/LogFile_3.csl"}},
      {"*.csl",
       kr::FileSearch::MatchingSubfolders,
       {"a\\b.csl", "logfile_2026_01_01.CSL", "LOGFILE_2026_01_02.csl", "LogFile_2026_01_02.csl",
        "LogFile_folder.csl/LogFile_6.csl", "LogFile_link.csl"}},
      {"a\\b.csl", kr::FileSearch::None, {"a\\b.csl"}}, // a backslash is no escape
      {"capture[1].dat", kr::FileSearch::None, {}},     // brackets make a set of characters
      {"capture[[][0-9]].dat", kr::FileSearch::None, {"Capture[1].dat"}},
      {"*.nothing", kr::FileSearch::Subfolders, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(kr::FileSearch::find(root.string(), c.pattern, c.options), c.expected);
  }
}

// Extra trailing slashes leave the returned names unchanged, and a folder that cannot be listed
// yields an empty result.
TEST_F(FileSearchTest, FolderSpelling) {
  const Names expected{"LogFile_3.csl"};
  EXPECT_EQ(kr::FileSearch::find(root.string() + "/Sub/", "*.csl"), expected);
  EXPECT_EQ(kr::FileSearch::find(root.string() + "/Sub//", "*.csl"), expected);
  EXPECT_TRUE(kr::FileSearch::find(root.string() + "/Missing", "*").empty());
  EXPECT_TRUE(kr::FileSearch::find(root.string() + "/LogFile_b.txt", "*").empty()); // a file is no folder
}

TEST(FileSearch, MatchesTheWholeNameWithoutRegardToCase) {
  EXPECT_TRUE(kr::FileSearch::matches("*.CSL", "x.csl"));
  // The pattern must reach the end of the name; here ".bak" is left over.
  EXPECT_FALSE(kr::FileSearch::matches("*.csl", "x.csl.bak"));
}

} // namespace
