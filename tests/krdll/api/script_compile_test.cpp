// A device script is compiled on its own by the system compiler against the
// shared definition headers, with no other header of the project, and then
// loaded into the library's process. These tests do exactly that with a
// tiny script and check that both sides read the same records.
#include "krdll/api/script_dll_interface.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Handed to the child below so that the compiler runs with this process's PATH and settings.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The only include directory a script gets, so a shared header that pulled in another project
// header by its project path would fail to compile here.
const fs::path includeDir = fs::path(KR_TEST_FIXTURES) / ".." / ".." / "krdll" / "api";

// Gives each test its own temporary directory and at most one loaded script. The order is load(),
// then entry() for the functions wanted; compile() alone serves tests that expect an error.
class ScriptCompile : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kr_script_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and dir can
    // be set only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // The handle is null when nothing was loaded. Pointers got from entry() end with this call.
    if (handle)
      ::dlclose(handle);
    fs::remove_all(dir);
  }

  // Runs the compiler with an argument list (no shell) and returns its exit
  // status; its messages are kept in output.
  int compile(const std::string& source, const std::vector<std::string>& extra) {
    const fs::path src = dir / "script.cpp";
    // The temporary stream closes at the end of the statement, so the source is on disk before the
    // compiler starts.
    std::ofstream(src) << source;
    const fs::path log = dir / "compiler.txt";
    // With -Werror a mere warning in the shared headers fails the test too. The first argument is
    // the program's own name.
    std::vector<std::string> args = {"c++", "-std=c++20", "-Wall", "-Wextra", "-Werror", "-I", includeDir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(src.string());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the spawn.
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to the log first and standard error is then duplicated from it; in the
    // other order the errors would go to the test's own output.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "c++", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
      return -1;
    // Waiting first means the log is complete when it is read.
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    output = text.str();
    // A compiler ended by a signal gives -1, as does one that could not be started, so 0 means
    // success alone.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void* load(const std::string& source) {
    const fs::path so = dir / "script.so";
    if (compile(source, {"-shared", "-fPIC", "-o", so.string()}) != 0)
      return nullptr;
    // RTLD_NOW makes an unresolved symbol fail here instead of in a later call; RTLD_LOCAL keeps
    // the script's symbols from serving other libraries.
    handle = ::dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle;
  }

  // F must be the exact signature the script defines. The script's functions are extern "C" so
  // that dlsym finds them by plain name.
  template <typename F> F entry(const char* name) { return reinterpret_cast<F>(::dlsym(handle, name)); }

  fs::path dir;
  std::string output;
  void* handle = nullptr;
};

// The static_asserts check constants while the script compiles; script_layout reports sizes and
// offsets as the script's compiler sees them, for comparison at run time.
const char* const layoutScript = R"(
#include "script_dll_interface.h"
#include <cstddef>
#include <type_traits>

static_assert(std::is_same_v<decltype(CMD_ID_SEQ), Cmd_Id> && CMD_ID_SEQ == 5);
static_assert(MAX_BOARD == 16 && PIN_ID_UNUSED == 255 && INTERFACE_ID_MAX == 256 && KR_CHANNEL_ID_IGNORE == 65535);
static_assert(sizeof(KrStr128) == 128 && sizeof(Ipmi_String) == 257 && sizeof(Ipmi_Unicode_String) == 258);

#define FIELD(record, field) static_cast<KrWord>(offsetof(record, field))

extern "C" KrWord script_layout(KrWord* out) {
  const KrWord layout[] = {
      sizeof(Kr_Dac_Cmd_Data), FIELD(Kr_Dac_Cmd_Data, freq), FIELD(Kr_Dac_Cmd_Data, data),
      sizeof(KrControlDefinition), FIELD(KrControlDefinition, SpinEdit),
      sizeof(Kr_Capture_Request), FIELD(Kr_Capture_Request, num_acqs_per_strm),
      sizeof(KrDUTInfo), FIELD(KrDUTInfo, dac_configs),
      sizeof(Kr_Dll_Event_Param), sizeof(Request_Response), FIELD(Request_Response, fpga_clock_counts),
      sizeof(Request_Message), sizeof(Kr_Priv_Cap_Config), sizeof(Cypress_Eeprom), sizeof(Dut_Eeprom),
      sizeof(Ipmi_Eeprom), sizeof(Fmc_Eeprom), sizeof(Ipmi_Parse_Request)};
  for (KrWord i = 0; i < sizeof layout / sizeof layout[0]; ++i)
    out[i] = layout[i];
  return sizeof layout / sizeof layout[0];
}

extern "C" KrDouble script_dac_freq(const Kr_Dac_Cmd_Data* data) { return data->freq + data->channel[3]; }

extern "C" KrDouble script_spin_increment(const KrControlDefinition* def) {
  return def->Type == KrSpinEdit ? def->SpinEdit.Increment : -1.0;
}

extern "C" void script_answer(Request_Response* response) {
  response->response = true;
  response->fpga_clock_counts = 1234.5;
}
)";

TEST_F(ScriptCompile, ScriptSeesTheLibrarysRecordLayout) {
  ASSERT_NE(load(layoutScript), nullptr) << output;

  // Room for 32 values; the script writes 19.
  KrWord layout[32] = {};
  const KrWord count = entry<KrWord (*)(KrWord*)>("script_layout")(layout);
  // Must keep the order of the script's layout array, since entries are matched by position alone.
  const KrWord expected[] = {sizeof(Kr_Dac_Cmd_Data),
                             offsetof(Kr_Dac_Cmd_Data, freq),
                             offsetof(Kr_Dac_Cmd_Data, data),
                             sizeof(KrControlDefinition),
                             offsetof(KrControlDefinition, SpinEdit),
                             sizeof(Kr_Capture_Request),
                             offsetof(Kr_Capture_Request, num_acqs_per_strm),
                             sizeof(KrDUTInfo),
                             offsetof(KrDUTInfo, dac_configs),
                             sizeof(Kr_Dll_Event_Param),
                             sizeof(Request_Response),
                             offsetof(Request_Response, fpga_clock_counts),
                             sizeof(Request_Message),
                             sizeof(Kr_Priv_Cap_Config),
                             sizeof(Cypress_Eeprom),
                             sizeof(Dut_Eeprom),
                             sizeof(Ipmi_Eeprom),
                             sizeof(Fmc_Eeprom),
                             sizeof(Ipmi_Parse_Request)};
  // Fatal on purpose: the loop below indexes expected by count.
  ASSERT_EQ(count, sizeof expected / sizeof expected[0]);
  for (KrWord i = 0; i < count; ++i)
    EXPECT_EQ(layout[i], expected[i]) << "entry " << i;
}

TEST_F(ScriptCompile, ScriptReadsAndWritesRecordsTheHostBuilt) {
  ASSERT_NE(load(layoutScript), nullptr) << output;

  Kr_Dac_Cmd_Data dac{};
  dac.configuration = 1;
  // 100.25 + 2 and the other values here are exact in binary, so the doubles can be compared for
  // equality.
  dac.freq = 100.25;
  dac.channel[3] = 2;
  EXPECT_EQ(entry<KrDouble (*)(const Kr_Dac_Cmd_Data*)>("script_dac_freq")(&dac), 102.25);

  KrControlDefinition def{};
  // The script reads SpinEdit only for this type and would answer -1.0 otherwise.
  def.Type = KrSpinEdit;
  def.SpinEdit.Increment = 0.5;
  EXPECT_EQ(entry<KrDouble (*)(const KrControlDefinition*)>("script_spin_increment")(&def), 0.5);

  // The other direction: the script fills a record that the host owns.
  Request_Response response{};
  entry<void (*)(Request_Response*)>("script_answer")(&response);
  EXPECT_TRUE(response.response);
  EXPECT_EQ(response.fpga_clock_counts, 1234.5);
}

TEST_F(ScriptCompile, EnumeratorsAreConstants) {
  const char* const script = R"(
#include "script_dll_interface.h"
void f() { CMD_ID_SEQ = CMD_ID_PING; }
)";
  EXPECT_NE(compile(script, {"-fsyntax-only"}), 0);
  // A compiler that failed to start would also give a nonzero result, so the message must name the
  // constant.
  EXPECT_NE(output.find("CMD_ID_SEQ"), std::string::npos) << output;
}

} // namespace
