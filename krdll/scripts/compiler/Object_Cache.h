#pragma once

#include "krdll/scripts/compiler/Cached_Object.h"

#include <optional>
#include <string>
#include <vector>

// The per-user folder of compiled script objects. Each build is filed under
// a key naming everything but the headers (compiler, flags, the translation
// unit and its main sources); a small manifest beside it lists the headers
// the build read, and the object itself is named by that key together with
// the headers' current contents, so an edited header leads to a rebuild.
// The folder must be a real directory owned by the user and closed to
// everyone else, below folders that nobody else can change; otherwise builds
// go to a private temporary folder for this object's lifetime and nothing is
// shared. Objects are opened and checked again on every load.
class Object_Cache {
public:
  // An empty folder means the default per-user folder.
  explicit Object_Cache(const std::string& folder);
  ~Object_Cache();
  Object_Cache(const Object_Cache&) = delete;
  Object_Cache& operator=(const Object_Cache&) = delete;

  const std::string& folder() const { return folder_; }
  // Why the requested folder was not used; empty when it was.
  const std::string& problem() const { return problem_; }

  // The object built for the key whose recorded headers are unchanged,
  // opened and checked as Cached_Object does.
  std::optional<Cached_Object> find(const std::string& key) const;
  // A fresh private folder inside the cache for one build.
  std::optional<std::string> make_work_folder() const;
  // Moves a finished build into place (an atomic rename, so a concurrent
  // builder of the same key never sees half a file) and records the headers
  // it read. Returns the object opened in its final place, or nothing when
  // the move failed.
  std::optional<Cached_Object> install(const std::string& key, const std::string& built_object,
                                       const std::vector<std::string>& headers) const;

  // $XDG_CACHE_HOME/kestrion5/scripts, else ~/.cache/kestrion5/scripts;
  // KR5_SCRIPT_CACHE overrides both.
  static std::string default_folder();
  // True when path is a directory (not a link) owned by the user, mode 0700
  // or stricter, below folders that are no links and that only the user or
  // root can change; a shared folder with the sticky bit (like /tmp) passes
  // only right above a folder of the user's own.
  static bool is_private_folder(const std::string& path);

private:
  static std::string object_key(const std::string& key, const std::vector<std::string>& headers);

  std::string folder_;
  std::string problem_;
  bool temporary_ = false;
};
