#pragma once

#include <system_error>
#include <thread>
#include <vector>

// Runs work(part) for every part in [0, parts) and returns when all are
// done. With threaded, parts 1.. run on threads of their own while the
// caller runs part 0; a thread the system refuses leaves its part and the
// rest to the caller. Without, the caller runs them one after another. Each
// part must be independent of the others and work must not throw, so that
// the result is the same either way.
template <typename Work> void forEachPart(int parts, bool threaded, const Work& work) {
  std::vector<std::jthread> helpers;
  int next = 1;
  if (threaded) {
    helpers.reserve(static_cast<std::size_t>(parts));
    try {
      for (; next < parts; ++next)
        helpers.emplace_back([&work, part = next] { work(part); });
    } catch (const std::system_error&) {
      // Fewer threads: the caller takes the parts left.
    }
  }
  if (parts > 0)
    work(0);
  for (; next < parts; ++next)
    work(next);
}
