/*
 * Owns one file descriptor from open to close. Moves pass it on and mark the source with -1, so
 * that the destructor closes it once, or not at all after keep_open.
 */
#include "krdll/scripts/compiler/Cached_Object.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

std::optional<Cached_Object> Cached_Object::open(const std::string& path) {
  // Non-blocking, so that a planted pipe cannot hold the open.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0)
    return std::nullopt;
  // Takes ownership before the checks, so each refusal below closes the descriptor.
  Cached_Object object(descriptor);
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 022) != 0)
    return std::nullopt;
  return object;
}

Cached_Object::~Cached_Object() {
  if (descriptor_ >= 0)
    ::close(descriptor_);
}

Cached_Object::Cached_Object(Cached_Object&& other) noexcept : descriptor_(other.descriptor_) {
  other.descriptor_ = -1;
}

// The old descriptor moves to other, whose destructor closes it.
Cached_Object& Cached_Object::operator=(Cached_Object&& other) noexcept {
  std::swap(descriptor_, other.descriptor_);
  return *this;
}

std::string Cached_Object::loader_path() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

// Read loader_path before this call; afterwards the number is gone.
void Cached_Object::keep_open() { descriptor_ = -1; }
