/*
 * Tests loading, changing and saving settings files. An object reads its file when constructed,
 * takes reads and writes in memory, and puts the result on disk in UpdateFile(), which throws if
 * it cannot. The fixture gives each test a folder of its own, and many tests compare the bytes on
 * disk, so line ends, order and comments count. The later tests make loading or saving fail, or
 * put links in the way, and check that no existing settings are lost.
 */
#include "platform/ui/IniFile.h"

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF as stored. A missing file gives an empty string, just as an empty one
// does.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path fixture(const char* name) { return fs::path(KR_TEST_FIXTURES) / "ini" / name; }

class IniFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time apart. remove_all then clears
    // what an aborted run with the same id may have left.
    dir = fs::temp_directory_path() / ("kr_ini_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // remove_all needs to list and change dir, so the owner's rights come back first. Only dir
    // itself is reset: a test that locks a subfolder has to unlock it before it ends.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(IniFileTest, ReadModifyWriteKeepsOrderCommentsAndBackslashes) {
  const fs::path file = dir / "s.ini";
  fs::copy_file(fixture("ordered.ini"), file);
  {
    kr::IniFile ini(file.string());
    // The value has single backslashes; the doubling is C++ escaping. They are ordinary characters
    // to the reader and not the start of an escape.
    EXPECT_EQ(ini.ReadString("paths", "INSTALL", ""), "C:\\Program Files\\App");
    ini.WriteInteger("Zeta", "second", 22); // replaced in place, keeps its stored name
    ini.WriteString("Zeta", "Third", "3");  // appended before the blank line
    ini.WriteString("New Section", "Key", "v");
    ini.UpdateFile();
  }
  EXPECT_EQ(readAll(file), readAll(fixture("ordered_modified.ini")));
}

TEST_F(IniFileTest, ReadsLfFilesAndWritesCrLf) {
  const fs::path file = dir / "lf.ini";
  std::ofstream(file, std::ios::binary) << "[A]\nx=1\n";
  kr::IniFile ini(file.string());
  EXPECT_EQ(ini.ReadInteger("A", "x", 0), 1);
  // No value was written, yet the save still rewrites the file, and its LF line ends become CR LF.
  ini.UpdateFile();
  EXPECT_EQ(readAll(file), "[A]\r\nx=1\r\n");
}

TEST_F(IniFileTest, IntegerTexts) {
  // A text counts only if it is a number as a whole, apart from spaces around it; "12a", "1.5" and
  // a bare "0x" give the default 99. Hexadecimal covers the full 32 bits, so 0xFFFFFFFF wraps to
  // -1, while the decimal 99999999999 does not fit an int and gives the default.
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"0x1F", 31}, {"0X1f", 31}, {"-12", -12}, {" 7 ", 7},          {"0xFFFFFFFF", -1}, {"12a", 99},
      {"", 99},     {"abc", 99},  {"0x", 99},   {"99999999999", 99}, {"1.5", 99},
  };
  const fs::path file = dir / "i.ini";
  kr::IniFile ini(file.string());
  for (const Case& c : cases) {
    ini.WriteString("S", "k", c.text);
    EXPECT_EQ(ini.ReadInteger("S", "k", 99), c.expected) << c.text;
  }
  // Every nonzero number is meant to count as true, not just 1. The default passed is the opposite
  // of the expected answer, so falling back to it would fail the check.
  ini.WriteString("S", "flag", "257");
  EXPECT_TRUE(ini.ReadBool("S", "flag", false));
  ini.WriteString("S", "flag", "0");
  EXPECT_FALSE(ini.ReadBool("S", "flag", true));
}

TEST_F(IniFileTest, FloatsUseAPointWhateverTheLocale) {
  // A comma-decimal locale must not change what is written or read.
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the string that old points to.
  const std::string saved = old ? old : "C";
  // If this locale is not installed, the call changes nothing and the checks run under the current
  // one.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  kr::IniFile ini((dir / "f.ini").string());
  // With the usual six significant digits this would be written as 1e+08.
  ini.WriteFloat("S", "rate", 100000000.0);
  ini.WriteFloat("S", "frac", 0.1);
  EXPECT_EQ(ini.ReadString("S", "rate", ""), "100000000");
  EXPECT_EQ(ini.ReadString("S", "frac", ""), "0.1");
  // A decimal comma in the file is accepted as well, although values are written with a point.
  ini.WriteString("S", "comma", "2,5");
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "comma", 0), 2.5);
  // Text after the number spoils the whole value: the result is the default 7, not 2.5.
  ini.WriteString("S", "junk", "2.5x");
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "junk", 7), 7);
  std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(IniFileTest, SectionsKeysEraseAndDelete) {
  kr::IniFile ini((dir / "e.ini").string());
  ini.WriteString("B", "b1", "1");
  ini.WriteString("A", "a1", "1");
  ini.WriteString("A", "a2", "2");
  // Sections come in the order they were first written, not sorted: B before A.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"a1", "a2"}));
  // Names are matched without regard to case, so this removes a1, just as "a" found section A
  // above and "b" erases B below.
  ini.DeleteKey("A", "A1");
  EXPECT_FALSE(ini.ValueExists("A", "a1"));
  EXPECT_TRUE(ini.ValueExists("A", "a2"));
  ini.EraseSection("b");
  EXPECT_FALSE(ini.SectionExists("B"));
  ini.WriteString("B", "again", "x"); // an erased section comes back at the end
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(IniFileTest, LongValuesAreCutAt2047Characters) {
  kr::IniFile ini((dir / "l.ini").string());
  ini.WriteString("S", "k", std::string(5000, 'x'));
  // Nothing was saved in this test, so the cut does not come from writing the file.
  EXPECT_EQ(ini.ReadString("S", "k", "").size(), 2047u);
}

TEST_F(IniFileTest, FailedWriteThrowsAndKeepsTheOriginal) {
  // A folder the writer may read but not write: the file cannot be replaced.
  // Run as another user when the test runs as root, whom folder permissions
  // do not stop.
  fs::permissions(dir, fs::perms::all);
  const fs::path folder = dir / "ro";
  fs::create_directories(folder);
  const fs::path file = folder / "ro.ini";
  std::ofstream(file, std::ios::binary) << "[A]\r\nx=1\r\n";
  // Others may read the file, so that loading it works in the child and it is the save that fails.
  fs::permissions(file,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  KR_EXPECT_CHILD_PASSES(kr::test::RunUnprivileged([&] {
    kr::IniFile ini(file.string());
    ini.WriteString("A", "x", "2");
    try {
      ini.UpdateFile();
      return std::string("written");
    } catch (const kr::IniFileError&) {
      return std::string();
    }
  }));
  // The folder must be writable again before TearDown can remove the file in it.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(readAll(file), "[A]\r\nx=1\r\n");
}

TEST_F(IniFileTest, FailedWriteNamesTheFile) {
  // A path in a missing folder is no error for the constructor. The failure comes with
  // UpdateFile(), which does not create the folder.
  kr::IniFile ini((dir / "missing" / "x.ini").string());
  ini.WriteString("A", "x", "1");
  try {
    ini.UpdateFile();
    FAIL() << "no exception";
  } catch (const kr::IniFileError& e) {
    EXPECT_NE(std::string(e.what()).find("missing/x.ini"), std::string::npos) << e.what();
  }
}

// A settings file that exists but cannot be read must not be replaced by
// what little was read: every setting it holds would be lost.
TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverWrittenBack) {
  const std::string settings = "[General Section]\r\nStyle=3\r\n";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
      {"fifo", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "not a regular file"},
      {"device link", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
      {"too large",
       [&](const fs::path& p) {
         // The file starts with valid settings and is then extended with zero bytes to one byte
         // over the limit. A reader that took just the beginning would find Style=3, and the
         // default -1 expected below would expose it.
         std::ofstream(p, std::ios::binary) << settings;
         fs::resize_file(p, kr::IniFile::MaxFileSize + 1);
       },
       "larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / (std::string(c.name) + ".ini");
    c.make(file);
    // symlink_status does not follow links, so a save that put a regular file in place of the link
    // or the FIFO would show as a changed type.
    const auto before = fs::symlink_status(file).type();
    kr::IniFile ini(file.string());
    EXPECT_EQ(ini.ReadError(), c.reason);
    EXPECT_EQ(ini.ReadInteger("General Section", "Style", -1), -1) << "reads give the defaults";
    ini.WriteInteger("General Section", "Style", 1);
    try {
      ini.UpdateFile();
      // Unlike FAIL(), this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "written back";
    } catch (const kr::IniFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Not writing " + file.string() + ": the file could not be read (" + c.reason +
                                           ") and is left as it is");
    }
    EXPECT_EQ(fs::symlink_status(file).type(), before);
    // True for the oversized file alone, which must keep its full length; the other entries have
    // no size to compare.
    if (fs::is_regular_file(fs::symlink_status(file))) {
      EXPECT_EQ(fs::file_size(file), kr::IniFile::MaxFileSize + 1);
    }
  }
}

TEST_F(IniFileTest, AFileWithoutReadPermissionIsNeverWrittenBack) {
  // Writable but not readable: a plain read gets nothing and a save would
  // replace the file with the few keys just set.
  fs::permissions(dir, fs::perms::all);
  const fs::path file = dir / "s.ini";
  std::ofstream(file, std::ios::binary) << "[General Section]\r\nStyle=3\r\n";
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
  // Root could read the file whatever its mode, so the failed read has to happen in an
  // unprivileged child.
  KR_EXPECT_CHILD_PASSES(kr::test::RunUnprivileged([&] {
    kr::IniFile ini(file.string());
    ini.WriteInteger("Update Section", "Last Update", 46373);
    try {
      ini.UpdateFile();
      return std::string("written back");
    } catch (const kr::IniFileError& e) {
      const std::string expected =
          "Not writing " + file.string() + ": the file could not be read (Permission denied) and is left as it is";
      return e.what() == expected ? std::string() : std::string(e.what());
    }
  }));
  // The test itself needs read permission for the comparison below.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readAll(file), "[General Section]\r\nStyle=3\r\n");
}

TEST_F(IniFileTest, ASaveKeepsTheModeAndWritesThroughALink) {
  const fs::path target = dir / "dotfiles" / "KR5.ini";
  fs::create_directories(target.parent_path());
  std::ofstream(target, std::ios::binary) << "[A]\r\nx=1\r\n";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path link = dir / "KR5.ini";
  // The target is resolved against the link's own folder, so it leads to dir/dotfiles/KR5.ini.
  fs::create_symlink("dotfiles/KR5.ini", link);

  kr::IniFile ini(link.string());
  EXPECT_EQ(ini.ReadInteger("A", "x", 0), 1);
  ini.WriteInteger("A", "x", 2);
  ini.UpdateFile();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readAll(target), "[A]\r\nx=2\r\n");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // Counted in the target's folder, where KR5.ini must be the one entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file is left";
}

// A save once renamed a new file over the name, so the other name of a hard
// link kept the old settings.
TEST_F(IniFileTest, ASaveWritesThroughAHardLinkToBothNames) {
  const fs::path shared = dir / "shared.ini";
  std::ofstream(shared, std::ios::binary) << "[A]\r\nx=1\r\n";
  const fs::path name = dir / "KR5.ini";
  fs::create_hard_link(shared, name);

  // The longer value makes the file grow to 35 bytes, and the later "2" needs just 10. Both names
  // share one file, so it is rewritten in place; without a cut, 25 bytes of the longer text would
  // stay at its end.
  kr::IniFile ini(name.string());
  ini.WriteString("A", "x", "a longer value than before");
  ini.UpdateFile();
  // A rename over the name would separate the two and drop this count to 1.
  EXPECT_EQ(fs::hard_link_count(name), 2u);
  EXPECT_EQ(readAll(shared), "[A]\r\nx=a longer value than before\r\n");
  ini.WriteInteger("A", "x", 2);
  ini.UpdateFile();
  EXPECT_EQ(readAll(shared), "[A]\r\nx=2\r\n") << "a shorter file is cut to its length";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary file is left";
}

// The save once went through "<file>.tmp", opened with a plain create: a
// link planted at that name had its target overwritten.
TEST_F(IniFileTest, ALinkPlantedAtATemporaryNameIsNotFollowed) {
  const fs::path victim = dir / "victim";
  std::ofstream(victim, std::ios::binary) << "precious";
  const fs::path file = dir / "s.ini";
  fs::create_symlink(victim, dir / "s.ini.tmp");
  // s.ini does not exist yet. That counts as empty settings, not as a failed read, so UpdateFile()
  // may create the file here, unlike in the tests where an existing one cannot be read.
  kr::IniFile ini(file.string());
  ini.WriteString("A", "x", "1");
  ini.UpdateFile();
  EXPECT_EQ(readAll(victim), "precious");
  EXPECT_EQ(readAll(file), "[A]\r\nx=1\r\n");
}

} // namespace
