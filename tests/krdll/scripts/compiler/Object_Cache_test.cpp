// The script cache is used only where no other user can reach into it, and
// each object is checked again, on the file that is loaded, whenever it is taken.
#include "krdll/scripts/compiler/Object_Cache.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The mode is set in a second step because the umask would take bits away from it at creation.
// Parents made on the way keep their default mode.
void make_folder(const fs::path& path, mode_t mode) {
  fs::create_directories(path);
  ::chmod(path.c_str(), mode);
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whoever may write to a folder above the cache can rename the cache away and put another in its
// place, so the mode of the cache folder alone proves nothing.
TEST(Object_Cache, FoldersAboveTheCacheMustBeClosedToOtherUsers) {
  struct Case {
    const char* what;
    // Lays out folders below root and returns the cache folder to ask for.
    std::function<fs::path(const fs::path& root)> layout;
    // Whether the wanted folder is used. If not, the cache reports a problem and works in another
    // folder.
    bool kept;
    bool changes_owner;
  };
  const Case cases[] = {
      {"below a folder everyone may write",
       [](const fs::path& root) {
         make_folder(root / "shared", 0777);
         return root / "shared" / "kestrion5" / "scripts";
       },
       false, false},
      {"below a folder its group may write",
       [](const fs::path& root) {
         make_folder(root / "team", 0770);
         return root / "team" / "scripts";
       },
       false, false},
      {"below another user's folder",
       [](const fs::path& root) {
         // Nobody but the owner may write here, but that owner is someone else and can change the
         // contents at will.
         make_folder(root / "theirs", 0755);
         (void)!::chown((root / "theirs").c_str(), kr::test::UnprivilegedUid(), kr::test::UnprivilegedGid());
         return root / "theirs" / "scripts";
       },
       false, true},
      {"below a link",
       [](const fs::path& root) {
         make_folder(root / "real", 0700);
         fs::create_directory_symlink(root / "real", root / "link");
         return root / "link" / "scripts";
       },
       false, false},
      {"a link itself",
       [](const fs::path& root) {
         // The target is private in itself; the link alone is the ground for refusal.
         make_folder(root / "real" / "scripts", 0700);
         fs::create_directory_symlink(root / "real" / "scripts", root / "alias");
         return root / "alias";
       },
       false, false},
      {"right in a shared folder with the sticky bit",
       [](const fs::path& root) {
         // With the sticky bit, users cannot rename or delete each other's entries, so a folder of
         // one's own is secure here although everyone may write. Without the bit, the first case
         // is refused.
         make_folder(root / "tmp", 01777);
         return root / "tmp" / "scripts";
       },
       true, false},
      {"below a folder of the user's own in a shared folder with the sticky bit",
       [](const fs::path& root) {
         // Creating the inner folder also makes tmp with a default mode, so tmp gets its sticky
         // mode afterwards.
         make_folder(root / "tmp" / "mine", 0700);
         ::chmod((root / "tmp").c_str(), 01777);
         // Two levels are missing below the user's own folder, and the cache has to create both.
         return root / "tmp" / "mine" / "cache" / "scripts";
       },
       true, false},
      {"below another user's folder in a shared folder with the sticky bit",
       [](const fs::path& root) {
         make_folder(root / "tmp" / "theirs", 0755);
         ::chmod((root / "tmp").c_str(), 01777);
         (void)!::chown((root / "tmp" / "theirs").c_str(), kr::test::UnprivilegedUid(), kr::test::UnprivilegedGid());
         return root / "tmp" / "theirs" / "scripts";
       },
       false, true},
  };
  for (const Case& c : cases) {
    if (c.changes_owner && ::geteuid() != 0)
      continue; // only root can hand a folder to another user
    kr::test::TempFolder root;
    ASSERT_TRUE(root.valid());
    const fs::path wanted = c.layout(root.path());
    Object_Cache cache(wanted.string());
    // The three checks must agree: a kept folder has no problem text, is the one in use and passes
    // the static check. The static check comes last, when the constructor has had its chance to
    // create the folder.
    EXPECT_EQ(cache.problem().empty(), c.kept) << c.what << ": " << cache.problem();
    EXPECT_EQ(cache.folder() == wanted.string(), c.kept) << c.what;
    EXPECT_EQ(Object_Cache::is_private_folder(wanted.string()), c.kept) << c.what;
  }
}

TEST(Object_Cache, AFolderAnotherUserMadeInASharedFolderIsNotUsed) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "the folder would be this user's own when the test does not run as root";
  kr::test::TempFolder shared;
  ASSERT_TRUE(shared.valid());
  shared.open();
  const std::string planted = shared / "kestrion5";
  // Another user prepares the folder a cache setting points into, keeping
  // the right to swap what the cache's user later creates inside it.
  KR_EXPECT_CHILD_PASSES(kr::test::RunUnprivileged(
      [&planted] { return ::mkdir(planted.c_str(), 0755) == 0 ? std::string() : "cannot create " + planted; }));
  const std::string wanted = planted + "/scripts";
  Object_Cache cache(wanted);
  EXPECT_NE(cache.problem().find("is not a private folder"), std::string::npos) << cache.problem();
  EXPECT_NE(cache.folder(), wanted);
  // The replacement must lie outside the planted folder altogether, not just under another name
  // inside it.
  EXPECT_FALSE(cache.folder().starts_with(planted));
}

// A cache holding one installed object, and the way to replace it.
class Object_Cache_Objects : public ::testing::Test {
protected:
  // Follows the path of a real build: a work folder from the cache, a file written there, then
  // installation under a key. It can be called again after a test has spoiled the object, and then
  // puts a good one back.
  void install(mode_t built_mode) {
    const std::optional<std::string> work = cache.make_work_folder();
    ASSERT_TRUE(work);
    const std::string built = *work + "/unit.so";
    std::ofstream(built, std::ios::binary) << "checked object";
    ::chmod(built.c_str(), built_mode);
    ASSERT_TRUE(cache.install("key", built, {}));
    // The work folder belongs to the caller, so it is removed here.
    fs::remove_all(*work);
    // The cache picks the file name itself, so the object is found by its extension.
    for (const auto& entry : fs::directory_iterator(cache.folder()))
      if (entry.path().extension() == ".so")
        object = entry.path();
  }

  // Declared before the cache because the cache's path is built from it; the cache is therefore
  // also destroyed first.
  kr::test::TempFolder root;
  Object_Cache cache{root / "cache"};
  fs::path object;
};

TEST_F(Object_Cache_Objects, AreTakenOnlyWhenNobodyElseCouldHaveWrittenThem) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& object)> change;
    bool changes_owner;
  };
  const Case cases[] = {
      {"writable by everyone", [](const fs::path& o) { ::chmod(o.c_str(), 0666); }, false},
      {"writable by its group", [](const fs::path& o) { ::chmod(o.c_str(), 0620); }, false},
      {"a link to an object",
       [](const fs::path& o) {
         // The renamed file keeps its good mode and owner, so the link is all that has changed.
         fs::rename(o, o.string() + ".real");
         fs::create_symlink(o.string() + ".real", o);
       },
       false},
      {"a pipe",
       [](const fs::path& o) {
         // Opening a pipe for reading normally waits for a writer, so the check has to refuse it
         // without hanging.
         fs::remove(o);
         ::mkfifo(o.c_str(), 0600);
       },
       false},
      {"another user's",
       [](const fs::path& o) { (void)!::chown(o.c_str(), kr::test::UnprivilegedUid(), kr::test::UnprivilegedGid()); },
       true},
  };
  for (const Case& c : cases) {
    if (c.changes_owner && ::geteuid() != 0)
      continue; // only root can hand a file to another user
    // Built as a compiler may leave it under a loose umask; installing closes it.
    install(0666);
    // Found before the change, so the refusal after it can have no other cause.
    ASSERT_TRUE(cache.find("key")) << c.what;
    c.change(object);
    EXPECT_FALSE(cache.find("key")) << c.what;
    // Left by the link case; where there is no such file, this does nothing.
    fs::remove(object.string() + ".real");
  }
}

TEST_F(Object_Cache_Objects, TheCheckedFileIsTheLoadedFileWhenItsNameIsReplaced) {
  install(0700);
  const std::optional<Cached_Object> found = cache.find("key");
  ASSERT_TRUE(found);
  // Written under a second name and then renamed over the object. The name now leads to a
  // different file, while writing in place would have altered the very file that was checked.
  std::ofstream(object.string() + ".new", std::ios::binary) << "planted object";
  fs::rename(object.string() + ".new", object);
  // The result has to stay tied to the file that passed the check. A path that looked the name up
  // again would read the planted text.
  EXPECT_EQ(read_all(found->loader_path()), "checked object");
}

} // namespace
