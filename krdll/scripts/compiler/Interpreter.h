#pragma once

#include "krdll/scripts/compiler/Object_Cache.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Runs device scripts: each script is compiled by the system C++ compiler
// into a shared object (cached per user), loaded into the process, and
// driven by evaluating the small set of texts of Expression. The common
// script files become one module that is loaded first and globally; every
// board or DUT script becomes a module of its own, loaded with every symbol
// resolved at once, so a misspelt library function fails the load instead
// of a later call. Compiler and loader messages go to the message callback,
// in pieces that may hold several lines.
class Interpreter {
public:
  struct Settings {
    std::string compiler = "c++";
    // Searched in order for script files (and by the compiler for includes).
    std::vector<std::string> include_folders;
    // Every file a build reads outside the system headers must lie below one
    // of these folders; a build that reads anything else is refused.
    std::vector<std::string> source_roots;
    // Added to the compiler's fixed flags.
    std::vector<std::string> extra_flags;
    // A shared library the modules link against (the library that defines
    // the functions scripts call); empty when the program itself exports them.
    std::string link_library;
    // Empty: Object_Cache::default_folder().
    std::string cache_folder;
    int compile_timeout_seconds = 300;
  };

  struct Value {
    bool valid = false; // false: the text could not be evaluated (reported through the callback)
    long long number = 0;
  };

  using Message_Callback = std::function<void(const std::string&)>;

  explicit Interpreter(Message_Callback messages);
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Takes the settings for every later build; modules already loaded stay.
  void init(const Settings& settings);
  // Names the common script files (found through the include folders). They
  // are built into the common module before the first script is loaded.
  void load_common(const std::vector<std::string>& names);
  // Compiles (or takes from the cache) and loads one script file, found by
  // its plain name through the include folders. False when it is refused,
  // fails to build or fails to load.
  bool load_file(const std::string& name);
  Value calc(const std::string& text);
  // Whether a loaded module defines a function of that name taking one void*.
  bool has_function(const std::string& name) const;
  // Unloads every module, newest first, the common module last.
  void scratch_all();

  // The flags every build with that compiler gets, before the include folders.
  static std::vector<std::string> fixed_flags(const std::string& compiler);

private:
  struct Module;

  bool ensure_common();
  std::string resolve(const std::string& name) const;
  bool inside_roots(const std::string& path) const;
  std::shared_ptr<Module> build_and_open(const std::string& unit_text, const std::vector<std::string>& sources,
                                         bool global);
  std::optional<Cached_Object> build(const std::string& key, const std::string& unit_text);
  void* find_symbol(const std::string& name) const;
  void* find_function(const std::string& name, bool takes_object) const;
  void** find_element(const std::string& array, unsigned index) const;
  void report(const std::string& text) const;

  Message_Callback messages_;
  Settings settings_;
  std::string compiler_identity_;
  std::vector<std::string> flags_;
  std::unique_ptr<Object_Cache> cache_;
  std::vector<std::string> common_names_;
  std::vector<std::string> common_headers_;
  bool common_tried_ = false;
  std::shared_ptr<Module> common_;
  std::vector<std::shared_ptr<Module>> scripts_;
};
