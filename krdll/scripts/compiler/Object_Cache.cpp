#include "krdll/scripts/compiler/Object_Cache.h"

#include "krdll/scripts/compiler/Sha256.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Creates each missing folder of the path owner-only.
bool make_folders(const fs::path& path) {
  fs::path built;
  for (const fs::path& part : path) {
    built /= part;
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
  }
  return true;
}

std::string file_hash(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return "missing";
  Sha256 hash;
  char chunk[16384];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    hash.update(std::string_view(chunk, static_cast<std::size_t>(in.gcount())));
  return hash.hex_digest();
}

// The path made absolute, without "." or ".." and without a final '/', so
// that the folders checked are the folders used.
std::string normal_path(const std::string& path) {
  fs::path normal = fs::absolute(path).lexically_normal();
  if (normal.has_relative_path() && !normal.has_filename())
    normal = normal.parent_path();
  return normal.string();
}

// A folder above the cache: a real directory that only its owner (the user
// or root) may change. A shared folder (writable by others, with the sticky
// bit, like /tmp) may hold the chain only when the entry below it is the
// user's own, since the sticky bit keeps others from moving that entry.
bool closed_to_others(const struct stat& folder, const struct stat& below) {
  if (!S_ISDIR(folder.st_mode) || (folder.st_uid != ::geteuid() && folder.st_uid != 0))
    return false;
  if ((folder.st_mode & 022) == 0)
    return true;
  return (folder.st_mode & S_ISVTX) != 0 && below.st_uid == ::geteuid();
}

std::string unique_suffix() {
  static unsigned counter = 0;
  return std::to_string(::getpid()) + "." + std::to_string(++counter);
}

bool write_atomically(const fs::path& target, const std::string& content) {
  const fs::path temporary = target.string() + "." + unique_suffix() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << content;
    out.flush();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  return std::rename(temporary.c_str(), target.c_str()) == 0;
}

} // namespace

Object_Cache::Object_Cache(const std::string& folder) {
  const std::string requested = folder.empty() ? default_folder() : folder;
  const std::string wanted = requested.empty() ? requested : normal_path(requested);
  if (!wanted.empty() && make_folders(wanted) && is_private_folder(wanted)) {
    folder_ = wanted;
    return;
  }
  problem_ = "script cache folder " + wanted + " is not a private folder of this user; compiled scripts are not kept";
  std::string pattern = (fs::temp_directory_path() / "kr5-scripts-XXXXXX").string();
  if (::mkdtemp(pattern.data()))
    folder_ = pattern;
  temporary_ = true;
}

Object_Cache::~Object_Cache() {
  if (temporary_ && !folder_.empty()) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

std::string Object_Cache::default_folder() {
  if (const char* own = std::getenv("KR5_SCRIPT_CACHE"); own && *own)
    return own;
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
    return (fs::path(cache) / "kestrion5" / "scripts").string();
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return (fs::path(home) / ".cache" / "kestrion5" / "scripts").string();
  return {};
}

bool Object_Cache::is_private_folder(const std::string& path) {
  if (path.empty())
    return false;
  std::vector<struct stat> chain;
  fs::path built;
  for (const fs::path& part : fs::path(normal_path(path))) {
    built /= part;
    struct stat info {};
    // lstat: a link anywhere on the way fails the S_ISDIR test.
    if (::lstat(built.c_str(), &info) != 0)
      return false;
    chain.push_back(info);
  }
  const struct stat& own = chain.back();
  if (!S_ISDIR(own.st_mode) || own.st_uid != ::geteuid() || (own.st_mode & 077) != 0)
    return false;
  for (std::size_t i = 0; i + 1 < chain.size(); ++i)
    if (!closed_to_others(chain[i], chain[i + 1]))
      return false;
  return true;
}

std::string Object_Cache::object_key(const std::string& key, const std::vector<std::string>& headers) {
  Sha256 hash;
  hash.update(key);
  for (const std::string& header : headers) {
    hash.update(std::string_view(header.c_str(), header.size() + 1));
    hash.update(file_hash(header));
  }
  return hash.hex_digest();
}

std::optional<Cached_Object> Object_Cache::find(const std::string& key) const {
  if (folder_.empty())
    return std::nullopt;
  std::ifstream manifest(fs::path(folder_) / (key + ".deps"), std::ios::binary);
  if (!manifest)
    return std::nullopt;
  std::vector<std::string> headers;
  for (std::string line; std::getline(manifest, line);)
    if (!line.empty())
      headers.push_back(line);
  return Cached_Object::open((fs::path(folder_) / (object_key(key, headers) + ".so")).string());
}

std::optional<std::string> Object_Cache::make_work_folder() const {
  if (folder_.empty())
    return std::nullopt;
  std::string pattern = (fs::path(folder_) / "build-XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    return std::nullopt;
  return pattern;
}

std::optional<Cached_Object> Object_Cache::install(const std::string& key, const std::string& built_object,
                                                   const std::vector<std::string>& headers) const {
  const fs::path object = fs::path(folder_) / (object_key(key, headers) + ".so");
  // Closed to others whatever the umask, as find() wants it.
  if (::chmod(built_object.c_str(), 0700) != 0 || std::rename(built_object.c_str(), object.c_str()) != 0)
    return std::nullopt;
  std::string manifest;
  for (const std::string& header : headers)
    manifest += header + "\n";
  // Written after the object, so a manifest never names an object that is not there yet.
  write_atomically(fs::path(folder_) / (key + ".deps"), manifest);
  return Cached_Object::open(object.string());
}
