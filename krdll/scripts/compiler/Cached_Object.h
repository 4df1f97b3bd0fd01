#pragma once

#include <optional>
#include <string>

// A compiled script object opened for loading. The file is opened without
// following a link and checked on the open descriptor, then handed to the
// loader through that descriptor, so the file checked is the file loaded
// even when its name is replaced in between.
class Cached_Object {
public:
  // The object at path when it is a regular file of this user that nobody
  // else may write; nothing otherwise.
  static std::optional<Cached_Object> open(const std::string& path);

  ~Cached_Object();
  Cached_Object(Cached_Object&& other) noexcept;
  Cached_Object& operator=(Cached_Object&& other) noexcept;
  Cached_Object(const Cached_Object&) = delete;
  Cached_Object& operator=(const Cached_Object&) = delete;

  // The name the loader opens: the descriptor's entry in /proc/self/fd.
  std::string loader_path() const;
  // Leaves the descriptor open for the rest of the process. The loader knows
  // a loaded object by the name it was given, so while the object stays
  // loaded its descriptor number must not be handed to another file.
  void keep_open();

private:
  explicit Cached_Object(int descriptor) : descriptor_(descriptor) {}

  int descriptor_ = -1;
};
