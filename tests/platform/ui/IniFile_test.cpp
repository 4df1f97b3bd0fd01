#include "platform/ui/IniFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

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
    dir = fs::temp_directory_path() / ("kr_ini_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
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
  ini.UpdateFile();
  EXPECT_EQ(readAll(file), "[A]\r\nx=1\r\n");
}

TEST_F(IniFileTest, IntegerTexts) {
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
  ini.WriteString("S", "flag", "257");
  EXPECT_TRUE(ini.ReadBool("S", "flag", false));
  ini.WriteString("S", "flag", "0");
  EXPECT_FALSE(ini.ReadBool("S", "flag", true));
}

TEST_F(IniFileTest, FloatsUseAPointWhateverTheLocale) {
  // A comma-decimal locale must not change what is written or read.
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  kr::IniFile ini((dir / "f.ini").string());
  ini.WriteFloat("S", "rate", 100000000.0);
  ini.WriteFloat("S", "frac", 0.1);
  EXPECT_EQ(ini.ReadString("S", "rate", ""), "100000000");
  EXPECT_EQ(ini.ReadString("S", "frac", ""), "0.1");
  ini.WriteString("S", "comma", "2,5");
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "comma", 0), 2.5);
  ini.WriteString("S", "junk", "2.5x");
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "junk", 7), 7);
  std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(IniFileTest, SectionsKeysEraseAndDelete) {
  kr::IniFile ini((dir / "e.ini").string());
  ini.WriteString("B", "b1", "1");
  ini.WriteString("A", "a1", "1");
  ini.WriteString("A", "a2", "2");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"a1", "a2"}));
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
  EXPECT_EQ(ini.ReadString("S", "k", "").size(), 2047u);
}

TEST_F(IniFileTest, FailedWriteThrowsAndKeepsTheOriginal) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root ignores folder permissions";
  const fs::path file = dir / "ro.ini";
  std::ofstream(file, std::ios::binary) << "[A]\r\nx=1\r\n";
  kr::IniFile ini(file.string());
  ini.WriteString("A", "x", "2");
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_THROW(ini.UpdateFile(), kr::IniFileError);
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(readAll(file), "[A]\r\nx=1\r\n");
}

TEST_F(IniFileTest, FailedWriteNamesTheFile) {
  kr::IniFile ini((dir / "missing" / "x.ini").string());
  ini.WriteString("A", "x", "1");
  try {
    ini.UpdateFile();
    FAIL() << "no exception";
  } catch (const kr::IniFileError& e) {
    EXPECT_NE(std::string(e.what()).find("missing/x.ini"), std::string::npos) << e.what();
  }
}

} // namespace
