// The interpreter compiling, caching, loading and driving small scripts in
// a temporary image directory with a cache folder of its own.
#include "krdll/scripts/compiler/Interpreter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Names in the order in which script modules were unloaded. It is shared by the whole test
// program, so a test that reads it has to clear it first.
std::vector<std::string> unloaded;
} // namespace

// Called from the destructors of static objects inside the loaded scripts. It stands outside the
// unnamed namespace and has default visibility because the scripts find it by symbol name at load
// time.
extern "C" __attribute__((visibility("default"))) void test_unloaded(const char* what) { unloaded.push_back(what); }

namespace {

// Replaces a file that already exists, which is how tests change a header. The stream is closed
// before the function returns, so a compiler started next reads the full text.
void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file that does not exist counts as 0 lines, so the run counter works before the first build.
std::size_t count_lines(const fs::path& path) {
  std::ifstream in(path);
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);)
    ++lines;
  return lines;
}

// An image directory with a two-file common module and a few scripts, a
// compiler that counts its runs, and the cache.
class Interpreter_Test : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kr_interp_XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    const fs::path scripts = root / "image" / "scripts";
    // The arrays have four slots, so index 4 is the first one out of range. The scripts below use
    // these names without including this header, so the interpreter has to provide it to them.
    write(scripts / "api.h", "#pragma once\n#include \"script_def.h\"\n"
                             "extern void* active_boards[4];\nextern void* active_duts[4];\n"
                             "extern \"C\" void test_unloaded(const char* what);\n");
    // The static object's destructor runs when the module is unloaded and reports its name; the
    // scripts below do the same.
    write(scripts / "api.cpp", "void* active_boards[4];\nvoid* active_duts[4];\n"
                               "namespace { struct Unload { ~Unload() { test_unloaded(\"common\"); } } unload; }\n");
    write(scripts / "probe_mark.h", "#define PROBE_MARK 3\n");
    // Each function makes one thing observable: probe_entry tells whether it received the pointer
    // now in active_boards[1], and probe_version returns the header's PROBE_MARK, which shows
    // which text of the header was compiled in.
    write(scripts / "probe.brd.cpp",
          "#include \"probe_mark.h\"\n"
          "namespace { struct Unload { ~Unload() { test_unloaded(\"probe\"); } } unload; }\n"
          "void* probe_create() { static int board; return &board; }\n"
          "extern \"C\" Interface_Ret probe_entry(void* object) {\n"
          "  return object == active_boards[1] ? INTERFACE_RET_ERROR_NOT_SUPPORTED : INTERFACE_RET_ERROR; }\n"
          "Interface_Ret probe_destroy(void*) { return INTERFACE_RET_OK; }\n"
          "Interface_Ret probe_version() { return static_cast<Interface_Ret>(PROBE_MARK); }\n");
    // Hands back the board it is given, so the slot of the dut and the slot of the board hold the
    // same pointer.
    write(scripts / "second.dut.cpp",
          "namespace { struct Unload { ~Unload() { test_unloaded(\"second\"); } } unload; }\n"
          "void* second_create(void* board) { return board; }\n");
    write(scripts / "broken.brd.cpp", "void* broken_create() { return missing_helper(); }\n");
    // Declared but defined nowhere, so this script compiles and fails later, when the symbol has
    // to be resolved.
    write(scripts / "linkfail.brd.cpp", "extern \"C\" int no_such_library_function();\n"
                                        "void* linkfail_create() { no_such_library_function(); return nullptr; }\n");
    write(scripts / "escape.brd.cpp", "#include \"../../outside.h\"\n");
    write(scripts / "hidden.brd.cpp",
          "#pragma GCC system_header\n#include \"" + (root / "outside.h").string() + "\"\n");
    // The vector is static so that the returned pointer stays valid after the call.
    write(scripts / "system.brd.cpp", "#include <vector>\n"
                                      "void* system_create() { static std::vector<int> v(3); return v.data(); }\n");
    write(root / "outside.h", "#define OUTSIDE 1\n");
    // The name lies in the scripts folder but its target does not, so a check of the name alone
    // would miss it.
    fs::create_symlink(root / "outside.h", scripts / "link.brd.cpp");
    // Counts builds; the question for the compiler's include folders is no build.
    write(root / "count-c++",
          "#!/bin/sh\n[ \"$1\" = -E ] || echo run >> '" + (root / "runs").string() + "'\nexec c++ \"$@\"\n");
    fs::permissions(root / "count-c++", fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(root); }

  // The image and the API headers are both source roots, since the headers lie outside the image
  // directory. The cache is inside the test's own folder, so each test begins with an empty one.
  Interpreter::Settings settings() const {
    Interpreter::Settings s;
    s.compiler = (root / "count-c++").string();
    s.include_folders = {(root / "image" / "scripts").string(), headers.string()};
    s.source_roots = {(root / "image").string(), headers.string()};
    s.cache_folder = (root / "cache").string();
    return s;
  }
  // Settings must be in place before the common module is built, and that module before any script
  // that uses its arrays. The callback keeps a pointer to the fixture, so the interpreter must not
  // outlive the test.
  std::unique_ptr<Interpreter> start() {
    auto interpreter = std::make_unique<Interpreter>([this](const std::string& text) { messages += text; });
    interpreter->init(settings());
    interpreter->load_common({"api.h", "api.cpp"});
    return interpreter;
  }
  std::size_t compiler_runs() const { return count_lines(root / "runs"); }

  fs::path root;
  const fs::path headers = fs::path(KR_TEST_FIXTURES).parent_path().parent_path() / "krdll" / "api";
  std::string messages;
};

// One board and one dut go through creation, use and clearing, all sharing slot 1 of the common
// module's arrays.
TEST_F(Interpreter_Test, EvaluatesTheEngineTextsThroughTheirFunctionTypes) {
  auto interpreter = start();
  ASSERT_TRUE(interpreter->load_file("probe.brd.cpp")) << messages;
  ASSERT_TRUE(interpreter->load_file("second.dut.cpp")) << messages;

  const Interpreter::Value created = interpreter->calc("active_boards[1]=probe_create()");
  EXPECT_TRUE(created.valid);
  // The value of a creation is the pointer that was stored, so anything but 0 means an object
  // exists.
  EXPECT_NE(created.number, 0);
  EXPECT_NE(interpreter->calc("active_duts[1]=second_create(active_boards[1])").number, 0);
  // A C-linkage entry and a C++ one; the board object is passed through.
  EXPECT_EQ(interpreter->calc("probe_entry(active_duts[1])").number, 5);
  // The 3 is PROBE_MARK from the header, carried through the return type Interface_Ret.
  EXPECT_EQ(interpreter->calc("probe_version()").number, 3);
  // A cleared slot also has the number 0, so success shows in the valid flag and not in the
  // number.
  const Interpreter::Value cleared = interpreter->calc("active_boards[1]=0");
  EXPECT_TRUE(cleared.valid);
  EXPECT_EQ(cleared.number, 0);
  // The dut slot still holds the old pointer while active_boards[1] is now null. They no longer
  // match, so probe_entry takes its other branch and the number changes from 5 to 2.
  EXPECT_EQ(interpreter->calc("probe_entry(active_duts[1])").number, 2);

  EXPECT_TRUE(interpreter->has_function("probe_destroy"));
  EXPECT_TRUE(interpreter->has_function("probe_entry"));
  // Asking for a function a script lacks is an ordinary question: it answers false and, as the
  // next check shows, writes no message.
  EXPECT_FALSE(interpreter->has_function("probe_poll_hook"));
  EXPECT_TRUE(messages.empty()) << messages;
}

TEST_F(Interpreter_Test, TextsItCannotEvaluateHaveNoValue) {
  auto interpreter = start();
  ASSERT_TRUE(interpreter->load_file("probe.brd.cpp")) << messages;
  struct Case {
    const char* text;
    const char* message;
  };
  // Three different failures: a well-formed call to an unknown function, a slot just past the four
  // that exist, and a text outside the grammar. The last begins with a valid call, yet the whole
  // text is refused.
  for (const Case& c : {Case{"probe_missing(active_boards[0])", "probe_missing is not defined"},
                        Case{"active_boards[4]=probe_create()", "active_boards[4] is out of range"},
                        Case{"probe_version();system(\"true\")", "cannot evaluate: probe_version();system"}}) {
    messages.clear();
    EXPECT_FALSE(interpreter->calc(c.text).valid) << c.text;
    EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
  }
}

TEST_F(Interpreter_Test, ScriptsThatFailToBuildOrLoadAreReported) {
  auto interpreter = start();
  EXPECT_FALSE(interpreter->load_file("broken.brd.cpp"));
  EXPECT_NE(messages.find("broken.brd.cpp"), std::string::npos) << messages;
  EXPECT_NE(messages.find("missing_helper"), std::string::npos) << messages;
  EXPECT_NE(messages.find("script build failed\n"), std::string::npos);

  messages.clear();
  // The compiler accepts this script, so the failure comes from the unresolved symbol. Afterwards
  // none of its functions may be callable.
  EXPECT_FALSE(interpreter->load_file("linkfail.brd.cpp"));
  EXPECT_NE(messages.find("no_such_library_function"), std::string::npos) << messages;
  EXPECT_FALSE(interpreter->has_function("linkfail_create"));
}

TEST_F(Interpreter_Test, NothingOutsideTheImageDirectoryIsBuilt) {
  // This file does exist in the right folder, so its refusal below comes from the quote in its
  // name and not from a missing file.
  write(root / "image" / "scripts" / "quote\"x.brd.cpp", "void* quote_create() { return nullptr; }\n");
  auto interpreter = start();
  // A script is named by a bare file name: even scripts/probe.brd.cpp, a path with a folder part,
  // is refused.
  for (const char* name :
       {"../outside.h", "..", "scripts/probe.brd.cpp", "/etc/hostname", "link.brd.cpp", "quote\"x.brd.cpp"}) {
    // Cleared on each round, so a refusal found below belongs to this name and not to the one
    // before.
    messages.clear();
    EXPECT_FALSE(interpreter->load_file(name)) << name;
    EXPECT_NE(messages.find("refused"), std::string::npos) << name << ": " << messages;
  }
  // A relative include leaving the image directory, and an absolute one
  // hidden behind a pragma that marks the script as a system header.
  for (const char* name : {"escape.brd.cpp", "hidden.brd.cpp"}) {
    messages.clear();
    EXPECT_FALSE(interpreter->load_file(name)) << name;
    EXPECT_NE(messages.find("outside.h: included file lies outside the image directory; script refused"),
              std::string::npos)
        << name << ": " << messages;
    // A later load of the same script is refused again, not taken from the cache.
    EXPECT_FALSE(interpreter->load_file(name)) << name;
  }
  // The compiler's own headers are still let through.
  messages.clear();
  EXPECT_TRUE(interpreter->load_file("system.brd.cpp")) << messages;
}

// Scripts use the arrays of the common module, so it has to outlast them. Loaded as common, probe,
// second, the modules must go in exactly the reverse order.
TEST_F(Interpreter_Test, ScratchUnloadsNewestFirstAndTheCommonModuleLast) {
  auto interpreter = start();
  ASSERT_TRUE(interpreter->load_file("probe.brd.cpp")) << messages;
  ASSERT_TRUE(interpreter->load_file("second.dut.cpp")) << messages;
  // Interpreters of earlier tests in the same process may have added their names.
  unloaded.clear();
  interpreter->scratch_all();
  EXPECT_EQ(unloaded, (std::vector<std::string>{"second", "probe", "common"}));
  EXPECT_FALSE(interpreter->has_function("probe_destroy"));
  // Loading again brings the common module back first.
  ASSERT_TRUE(interpreter->load_file("probe.brd.cpp")) << messages;
  // The assignment needs the array of the common module, so a stored pointer shows that this
  // module is loaded again too.
  EXPECT_NE(interpreter->calc("active_boards[0]=probe_create()").number, 0);
}

TEST_F(Interpreter_Test, CachedObjectsAreReusedUntilAHeaderChanges) {
  const fs::path mark = root / "image" / "scripts" / "probe_mark.h";
  // Each call uses a new interpreter that is gone on return, so the next call can reuse just what
  // lies in the cache folder.
  auto version_after_load = [this] {
    auto interpreter = start();
    EXPECT_TRUE(interpreter->load_file("probe.brd.cpp")) << messages;
    return interpreter->calc("probe_version()").number;
  };
  EXPECT_EQ(version_after_load(), 3);
  // One run for api.cpp and one for the probe script.
  EXPECT_EQ(compiler_runs(), 2u);
  EXPECT_EQ(version_after_load(), 3);
  EXPECT_EQ(compiler_runs(), 2u) << "a cached load runs no compiler";

  write(mark, "#define PROBE_MARK 4\n");
  EXPECT_EQ(version_after_load(), 4);
  EXPECT_EQ(compiler_runs(), 3u) << "only the script that reads the header is rebuilt";
  // Going back to the old text finds the object of the first build: the count stays at 3 although
  // the header file was written anew. Objects are thus matched by content, and a newer build does
  // not push out the older one.
  write(mark, "#define PROBE_MARK 3\n");
  EXPECT_EQ(version_after_load(), 3);
  EXPECT_EQ(compiler_runs(), 3u);
}

// Both children start on an empty cache and may build the same objects at the same moment. Each
// has to load a working one.
TEST_F(Interpreter_Test, TwoProcessesBuildingTheSameScriptBothEndWithAGoodObject) {
  std::vector<pid_t> children;
  for (int i = 0; i < 2; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto interpreter = start();
      const bool good = interpreter->load_file("probe.brd.cpp") && interpreter->calc("probe_version()").number == 3;
      // Leaving through _exit runs no destructors, so the interpreter is destroyed by hand to let
      // it clean up its files. The plain exit would also run the exit handlers inherited from the
      // test program.
      interpreter.reset();
      ::_exit(good ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // How many builds the children made depends on how far they overlapped, so the count is noted
  // here and not compared with a fixed number.
  const std::size_t runs = compiler_runs();
  // With both children finished, no work folder or half-written file may be left in the cache.
  for (const auto& entry : fs::directory_iterator(root / "cache")) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find("build-"), std::string::npos) << name;
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
  auto interpreter = start();
  ASSERT_TRUE(interpreter->load_file("probe.brd.cpp")) << messages;
  EXPECT_EQ(interpreter->calc("probe_version()").number, 3);
  // An unchanged count means the parent loaded everything from what the children left.
  EXPECT_EQ(compiler_runs(), runs);
}

TEST_F(Interpreter_Test, CacheFolderIsTheUsersAlone) {
  // Neither level exists yet, so the cache has to create both, and the last one must be closed to
  // everybody but its owner.
  const fs::path fresh = root / "nested" / "cache";
  {
    Object_Cache cache(fresh.string());
    EXPECT_TRUE(cache.problem().empty());
    EXPECT_EQ(cache.folder(), fresh.string());
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
  const fs::path open_folder = root / "open";
  fs::create_directories(open_folder);
  // Mode 0755: others may read but not write, and that is already enough for refusal.
  fs::permissions(open_folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  // Kept outside the block so that the folder can be looked for after its cache is destroyed.
  std::string private_folder;
  {
    Object_Cache cache(open_folder.string());
    EXPECT_NE(cache.problem().find("is not a private folder"), std::string::npos);
    private_folder = cache.folder();
    EXPECT_NE(private_folder, open_folder.string());
    EXPECT_TRUE(Object_Cache::is_private_folder(private_folder));
  }
  EXPECT_FALSE(fs::exists(private_folder)) << "the stand-in folder goes with its cache";

  // Scripts still build and run, reporting why nothing is kept.
  Interpreter::Settings s = settings();
  s.cache_folder = open_folder.string();
  Interpreter interpreter([this](const std::string& text) { messages += text; });
  interpreter.init(s);
  interpreter.load_common({"api.h", "api.cpp"});
  ASSERT_TRUE(interpreter.load_file("probe.brd.cpp")) << messages;
  EXPECT_EQ(interpreter.calc("probe_version()").number, 3);
  EXPECT_NE(messages.find("compiled scripts are not kept"), std::string::npos);
  // The refused folder gets no files at all, although the script was built and run.
  EXPECT_TRUE(fs::is_empty(open_folder));
}

TEST_F(Interpreter_Test, AnotherCompilerCanBeChosen) {
  if (::access("/usr/bin/clang++", X_OK) != 0)
    GTEST_SKIP() << "no clang++ here";
  Interpreter::Settings s = settings();
  // A bare name without a folder, unlike the full path of the counting wrapper in the default
  // settings.
  s.compiler = "clang++";
  Interpreter interpreter([this](const std::string& text) { messages += text; });
  interpreter.init(s);
  interpreter.load_common({"api.h", "api.cpp"});
  ASSERT_TRUE(interpreter.load_file("probe.brd.cpp")) << messages;
  EXPECT_EQ(interpreter.calc("probe_version()").number, 3);
  // The wrapper was never started, so the script and the common module were both built by the
  // chosen compiler.
  EXPECT_EQ(compiler_runs(), 0u);
}

} // namespace
