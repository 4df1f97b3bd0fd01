/*
 * Turns script files into loaded shared objects and evaluates expressions against them. A load
 * resolves the file name, generates a unit of #include lines, hashes everything that shapes the
 * build into a key, and then takes the object from the cache or compiles it before opening it.
 * calc looks up functions and array elements in the modules loaded so far and calls them through
 * function pointers. The compiler identity, flags and cache set by init must exist before a key
 * can be formed, so build_and_open runs init itself when there is no cache yet.
 */
#include "krdll/scripts/compiler/Interpreter.h"

#include "krdll/api/script_def.h"
#include "krdll/scripts/compiler/Child_Process.h"
#include "krdll/scripts/compiler/Compiler_System_Folders.h"
#include "krdll/scripts/compiler/Expression.h"
#include "krdll/scripts/compiler/Sha256.h"

#include <cstdlib>
#include <dlfcn.h>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <link.h>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Entries are called through the types scripts define them with: creation
// functions return the new object, every other entry an Interface_Ret.
using Create_Board = void* (*)();
using Create_Dut = void* (*)(void*);
using Object_Entry = Interface_Ret (*)(void*);
using Plain_Entry = Interface_Ret (*)();

// A file that cannot be opened reads as an empty string.
std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// fs::canonical needs an existing path, so an empty result also stands for a file that is not
// there.
std::string canonical_or_empty(const std::string& path) {
  std::error_code error;
  const fs::path canonical = fs::canonical(path, error);
  return error ? std::string() : canonical.string();
}

// The program file a command name runs, links resolved; empty when none.
std::string resolve_program(const std::string& program) {
  std::string path = program;
  if (program.find('/') == std::string::npos) {
    path.clear();
    const char* search = std::getenv("PATH");
    std::istringstream folders(search ? search : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
      // An empty entry in PATH means the current folder, as in a shell.
      const fs::path candidate = fs::path(folder.empty() ? "." : folder) / program;
      if (::access(candidate.c_str(), X_OK) == 0) {
        path = candidate.string();
        break;
      }
    }
  }
  return canonical_or_empty(path);
}

// The compiler as the file it resolves to, with size and time, so that an
// upgraded compiler never reuses objects of the old one.
std::string compiler_identity(const std::string& compiler) {
  const std::string real = resolve_program(compiler);
  struct stat info {};
  // Without a file to examine, the name alone has to do. The prefix keeps it apart from a resolved
  // identity, which starts with '/'.
  if (real.empty() || ::stat(real.c_str(), &info) != 0)
    return "unresolved:" + compiler;
  return real + ":" + std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec);
}

// Compares text only, so both paths must be in the same form and the folder must not end in '/'.
// The test for '/' after the prefix keeps /a/bc from counting as inside /a/b, and the folder
// itself does not count as inside.
bool inside_folder(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// Whether the file lies in one of the compiler's own include folders, as the
// compiler named it or with its links resolved.
bool inside_system_folders(const std::string& file, const std::vector<std::string>& folders) {
  const std::string named = fs::absolute(file).lexically_normal().string();
  const std::string real = canonical_or_empty(file);
  for (const std::string& folder : folders)
    if (inside_folder(named, folder) || (!real.empty() && inside_folder(real, folder)))
      return true;
  return false;
}

// The prerequisites of a make rule written by the compiler's -MD.
std::vector<std::string> read_dependencies(const std::string& depfile) {
  std::string text = read_whole(depfile);
  std::vector<std::string> files;
  // Looks for a colon followed by a space, so a colon within the target's name does not end the
  // target early.
  const std::size_t colon = text.find(": ");
  if (colon == std::string::npos)
    return files;
  std::string current;
  for (std::size_t i = colon + 2; i < text.size(); ++i) {
    const char c = text[i];
    // A continued line: the backslash and the line end are dropped, and the blanks around them
    // separate the names.
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
      ++i;
      continue;
    }
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '#')) {
      current += text[++i];
      continue;
    }
    if (c == '$' && i + 1 < text.size() && text[i + 1] == '$') {
      current += text[++i];
      continue;
    }
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      if (!current.empty())
        files.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  // The last name may end with the text instead of a blank.
  if (!current.empty())
    files.push_back(current);
  return files;
}

// Builds the Itanium C++ ABI name of a function outside any namespace: "boot" becomes "_Z4bootPv"
// when it takes a void* and "_Z4bootv" when it takes nothing.
std::string mangled(const std::string& name, bool takes_object) {
  return "_Z" + std::to_string(name.size()) + name + (takes_object ? "Pv" : "v");
}

} // namespace

// Keeps a loader handle together with the file it was loaded from. The destructor's body runs
// before the members are destroyed, so the handle is closed while file still exists.
struct Interpreter::Module {
  Module(void* h, Cached_Object f) : handle(h), file(std::move(f)) {}
  // RTLD_NOLOAD yields a handle only if the module is still resident. That handle counts as one
  // more reference, which the inner dlclose gives back.
  ~Module() {
    ::dlclose(handle);
    // A module the loader keeps (one with unique symbols) keeps its file's
    // descriptor too, or another object opened under that number would be
    // taken for it.
    if (void* resident = ::dlopen(file.loader_path().c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
      ::dlclose(resident);
      file.keep_open();
    }
  }
  // A copy would close the same handle a second time.
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  void* handle;
  Cached_Object file;
};

Interpreter::Interpreter(Message_Callback messages) : messages_(std::move(messages)) {}

// Destroying the vector would not promise an order among the scripts, so they are unloaded
// explicitly.
Interpreter::~Interpreter() { scratch_all(); }

// The file name is examined after links are resolved, so a c++ that links to clang is recognised.
// A compiler that cannot be found gets the GCC switch.
std::vector<std::string> Interpreter::fixed_flags(const std::string& compiler) {
  std::vector<std::string> flags = {"-std=c++20", "-O2", "-fPIC", "-shared", "-pipe"};
  // GCC marks some symbols unique, which keeps a scratched module in the
  // process; clang has no such symbols and no such switch.
  if (fs::path(resolve_program(compiler)).filename().string().find("clang") == std::string::npos)
    flags.insert(flags.end() - 1, "-fno-gnu-unique");
  return flags;
}

void Interpreter::init(const Settings& settings) {
  settings_ = settings;
  for (std::vector<std::string>* folders : {&settings_.include_folders, &settings_.source_roots})
    for (std::string& folder : *folders) {
      // inside_folder compares prefixes of canonical paths, so the folders must be canonical too.
      // One that does not exist is only made absolute, against the current folder of this moment.
      const std::string canonical = canonical_or_empty(folder);
      folder = canonical.empty() ? fs::absolute(folder).lexically_normal().string() : canonical;
    }
  compiler_identity_ = compiler_identity(settings_.compiler);
  flags_ = fixed_flags(settings_.compiler);
  // Destroys any former cache object, which removes its folder if that was a temporary one.
  cache_ = std::make_unique<Object_Cache>(settings_.cache_folder);
  if (!cache_->problem().empty())
    report(cache_->problem() + "\n");
}

// Only notes the names; ensure_common does the building. Once a common module is loaded, new names
// are ignored until scratch_all. Before that, a call also allows another try after a failed build.
void Interpreter::load_common(const std::vector<std::string>& names) {
  if (common_)
    return;
  common_names_ = names;
  common_tried_ = false;
}

void Interpreter::report(const std::string& text) const {
  if (messages_)
    messages_(text);
}

// Links are resolved first, so a link below a root that points elsewhere does not count as inside.
// A path that cannot be resolved is outside.
bool Interpreter::inside_roots(const std::string& path) const {
  const std::string canonical = canonical_or_empty(path);
  if (canonical.empty())
    return false;
  for (const std::string& root : settings_.source_roots)
    if (inside_folder(canonical, root))
      return true;
  return false;
}

// Returns the canonical path of a script file, or an empty string after reporting the reason, so
// callers just stop.
std::string Interpreter::resolve(const std::string& name) const {
  // Only a plain name passes: a separator or ".." would let the search leave the include folders.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
      name.find('\0') != std::string::npos) {
    report("script file name refused: " + name + "\n");
    return {};
  }
  for (const std::string& folder : settings_.include_folders) {
    const fs::path candidate = fs::path(folder) / name;
    std::error_code error;
    if (!fs::is_regular_file(candidate, error))
      continue;
    // The first regular file of that name decides. If it lies outside the roots the search ends
    // here instead of trying later folders.
    if (!inside_roots(candidate.string())) {
      report(candidate.string() + ": script file lies outside the image directory; refused\n");
      return {};
    }
    const std::string path = canonical_or_empty(candidate.string());
    // The path becomes a line of the generated source.
    for (char c : path)
      if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
        report(path + ": script path holds characters that cannot be included; refused\n");
        return {};
      }
    return path;
  }
  report(name + ": script file not found\n");
  return {};
}

bool Interpreter::ensure_common() {
  if (common_ || common_tried_ || common_names_.empty())
    return common_ != nullptr;
  // Set before the build, so that a failing build is not repeated at each load_file or calc.
  common_tried_ = true;
  std::string unit;
  std::vector<std::string> sources;
  common_headers_.clear();
  for (const std::string& name : common_names_) {
    const std::string path = resolve(name);
    // A name that does not resolve has been reported already; the others are still built.
    if (path.empty())
      continue;
    sources.push_back(path);
    unit += "#include \"" + path + "\"\n";
    // Only headers are remembered for the script units. Including the other common files there
    // would define their functions again in each script's module.
    if (path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0)
      common_headers_.push_back(path);
  }
  // Loaded globally so that scripts opened later can bind to its symbols.
  common_ = build_and_open(unit, sources, true);
  return common_ != nullptr;
}

bool Interpreter::load_file(const std::string& name) {
  const std::string path = resolve(name);
  if (path.empty())
    return false;
  // The result is not tested: a script that needs nothing from the common module can still load,
  // while one that does fails in dlopen.
  ensure_common();
  // The common declarations come first, as if the script had been read
  // after the common files.
  std::string unit;
  std::vector<std::string> sources;
  for (const std::string& header : common_headers_) {
    unit += "#include \"" + header + "\"\n";
    // Listed as a source as well, so a change to a common header gives the script a new key.
    sources.push_back(header);
  }
  unit += "#include \"" + path + "\"\n";
  sources.push_back(path);
  std::shared_ptr<Module> module = build_and_open(unit, sources, false);
  if (!module)
    return false;
  // Appended at the end, where find_symbol starts, so a later script's function hides one of the
  // same name in an earlier script.
  scripts_.push_back(std::move(module));
  return true;
}

std::shared_ptr<Interpreter::Module> Interpreter::build_and_open(const std::string& unit_text,
                                                                 const std::vector<std::string>& sources, bool global) {
  if (!cache_)
    init(settings_);
  Sha256 hash;
  // The size + 1 takes in the terminating zero byte, which separates the parts: "ab", "c" and "a",
  // "bc" hash differently.
  auto add = [&hash](const std::string& part) { hash.update(std::string_view(part.c_str(), part.size() + 1)); };
  add(compiler_identity_);
  for (const std::string& flag : flags_)
    add(flag);
  for (const std::string& folder : settings_.include_folders)
    add("-I" + folder);
  for (const std::string& flag : settings_.extra_flags)
    add(flag);
  add(settings_.link_library);
  add(unit_text);
  // Covers only the files named in the unit. Headers they include are not known before a build, so
  // the cache tracks those through its manifest.
  for (const std::string& source : sources)
    add(Sha256::hex(read_whole(source)));
  const std::string key = hash.hex_digest();

  std::optional<Cached_Object> object = cache_->find(key);
  if (!object)
    object = build(key, unit_text);
  if (!object)
    return nullptr;
  // Loaded through the descriptor that was checked, never by its name again.
  void* handle = ::dlopen(object->loader_path().c_str(), RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL));
  if (!handle) {
    // dlerror clears its message when it is called, so the pointer is fetched once and kept.
    const char* error = ::dlerror();
    report(std::string(error ? error : "cannot load script module") + "\n");
    return nullptr;
  }
  // The cached object moves into the module, since ~Module still needs its loader path.
  return std::make_shared<Module>(handle, std::move(*object));
}

// Compiles the unit in a work folder of its own. The result enters the cache only after the
// compiler has succeeded and each file it read has passed the folder checks.
std::optional<Cached_Object> Interpreter::build(const std::string& key, const std::string& unit_text) {
  const std::optional<std::string> work = cache_->make_work_folder();
  if (!work) {
    report("cannot create a build folder in " + cache_->folder() + "\n");
    return std::nullopt;
  }
  // Removes the work folder on each way out of this function; a successful install has moved the
  // object out by then.
  struct Cleanup {
    std::string folder;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } cleanup{*work};
  const fs::path unit = fs::path(*work) / "unit.cpp";
  const fs::path depfile = fs::path(*work) / "unit.d";
  const fs::path output = fs::path(*work) / "unit.so";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the compiler reads it.
  std::ofstream(unit, std::ios::binary) << unit_text;

  std::vector<std::string> arguments = {settings_.compiler};
  arguments.insert(arguments.end(), flags_.begin(), flags_.end());
  for (const std::string& folder : settings_.include_folders)
    arguments.push_back("-I" + folder);
  arguments.insert(arguments.end(), settings_.extra_flags.begin(), settings_.extra_flags.end());
  // -MD rather than -MMD: every header read is listed, system headers and
  // headers marked as such by a pragma too, so that none escapes the check.
  arguments.insert(arguments.end(), {"-MD", "-MF", depfile.string(), "-o", output.string(), unit.string()});
  // Comes after the unit because linkers that keep only needed libraries judge by the references
  // seen so far.
  if (!settings_.link_library.empty())
    arguments.push_back(settings_.link_library);

  const Child_Process::Result run = Child_Process::run(arguments, settings_.compile_timeout_seconds);
  // Reported on success too, so that warnings get through.
  if (!run.output.empty())
    report(run.output);
  if (!run.started || run.exit_status != 0) {
    report("script build failed\n");
    return std::nullopt;
  }
  // Headers of the image directory are recorded for the cache; the
  // compiler's own headers are only let through.
  std::vector<std::string> headers;
  // Unset means not asked yet, which differs from an empty answer. The compiler's folders are
  // requested at most once per build, and only when a file lies outside the roots.
  std::optional<std::vector<std::string>> system_folders;
  for (const std::string& file : read_dependencies(depfile.string())) {
    // The generated unit lies in the cache's work folder, so it would fail the checks below.
    if (file == unit.string())
      continue;
    if (inside_roots(file)) {
      headers.push_back(canonical_or_empty(file));
      continue;
    }
    if (!system_folders) {
      system_folders =
          compiler_system_folders(settings_.compiler, compiler_identity_, settings_.compile_timeout_seconds);
      if (system_folders->empty())
        report("cannot learn the include folders of " + settings_.compiler + "\n");
    }
    // With an empty folder list nothing passes here, so the build is refused.
    if (!inside_system_folders(file, *system_folders)) {
      report(file + ": included file lies outside the image directory; script refused\n");
      return std::nullopt;
    }
  }
  std::optional<Cached_Object> installed = cache_->install(key, output.string(), headers);
  if (!installed)
    report("cannot move the built script into " + cache_->folder() + "\n");
  return installed;
}

// Searches the newest script first and the common module last. dlsym on a handle also looks
// through the libraries that module depends on.
void* Interpreter::find_symbol(const std::string& name) const {
  for (auto module = scripts_.rbegin(); module != scripts_.rend(); ++module)
    if (void* symbol = ::dlsym((*module)->handle, name.c_str()))
      return symbol;
  if (common_)
    return ::dlsym(common_->handle, name.c_str());
  return nullptr;
}

// Tries the plain name first, as extern "C" functions have it, and then the C++ name for the given
// parameter form.
void* Interpreter::find_function(const std::string& name, bool takes_object) const {
  if (void* plain = find_symbol(name))
    return plain;
  return find_symbol(mangled(name, takes_object));
}

// Unlike find_symbol, asks the common module first, so that its array is used even when a script
// defines one of the same name.
void** Interpreter::find_element(const std::string& array, unsigned index) const {
  void* symbol = common_ ? ::dlsym(common_->handle, array.c_str()) : nullptr;
  if (!symbol)
    symbol = find_symbol(array);
  if (!symbol) {
    report(array + " is not defined\n");
    return nullptr;
  }
  Dl_info info{};
  void* found = nullptr;
  const auto* entry = static_cast<const ElfW(Sym)*>(nullptr);
  if (::dladdr1(symbol, &info, &found, RTLD_DL_SYMENT))
    entry = static_cast<const ElfW(Sym)*>(found);
  // st_size is the array's size in bytes. With 8-byte pointers an array of 4 has 32: index 3 needs
  // (3 + 1) * 8 = 32 and passes, index 4 needs 40 and is refused. Widening the index before adding
  // 1 keeps the largest unsigned from wrapping to 0.
  if (!entry || (static_cast<std::size_t>(index) + 1) * sizeof(void*) > entry->st_size) {
    report(array + "[" + std::to_string(index) + "] is out of range\n");
    return nullptr;
  }
  return static_cast<void**>(symbol) + index;
}

// An unmangled symbol counts whatever its parameters are, because find_function finds it by name
// alone.
bool Interpreter::has_function(const std::string& name) const { return find_function(name, true) != nullptr; }

// The returned value stays invalid on each early return; valid is set only once the clearing or
// the call has been done.
Interpreter::Value Interpreter::calc(const std::string& text) {
  ensure_common();
  Value value;
  const std::optional<Expression> expression = Expression::parse(text);
  if (!expression) {
    report("cannot evaluate: " + text + "\n");
    return value;
  }
  void** target = nullptr;
  if (expression->kind != Expression::Kind::Call) {
    // Located before the function runs, so a bad array or index stops the creation before any
    // object is made.
    target = find_element(expression->target, expression->target_index);
    if (!target)
      return value;
  }
  // Clearing only empties the slot; the object it pointed to is not deleted here.
  if (expression->kind == Expression::Kind::Clear) {
    *target = nullptr;
    value.valid = true;
    return value;
  }
  void* argument = nullptr;
  if (expression->has_argument) {
    void** element = find_element(expression->argument, expression->argument_index);
    if (!element)
      return value;
    // A slot that was cleared or never filled passes a null pointer to the function.
    argument = *element;
  }
  void* function = find_function(expression->function, expression->has_argument);
  if (!function) {
    report(expression->function + " is not defined\n");
    return value;
  }
  try {
    // The symbol does not tell its return type, so the kind of expression and the presence of an
    // argument alone choose the type it is called through. If a creation function throws, the slot
    // keeps its old value.
    if (expression->kind == Expression::Kind::Create) {
      void* object = expression->has_argument ? reinterpret_cast<Create_Dut>(function)(argument)
                                              : reinterpret_cast<Create_Board>(function)();
      *target = object;
      // A creation that returns null still counts as evaluated: valid is true and the number is 0.
      value.number = object ? 1 : 0;
    } else {
      const Interface_Ret result = expression->has_argument ? reinterpret_cast<Object_Entry>(function)(argument)
                                                            : reinterpret_cast<Plain_Entry>(function)();
      value.number = static_cast<int>(result);
    }
  } catch (const std::exception& error) {
    report(expression->function + " raised an exception: " + error.what() + "\n");
    return value;
  } catch (...) {
    report(expression->function + " raised an exception\n");
    return value;
  }
  value.valid = true;
  return value;
}

// The common module goes last because scripts may be bound to its symbols. Its file names are
// kept, so the next load_file or calc builds or fetches it again.
void Interpreter::scratch_all() {
  while (!scripts_.empty())
    scripts_.pop_back();
  common_.reset();
  common_tried_ = false;
  common_headers_.clear();
}
