#pragma once

#include <system_error>
#include <thread>
#include <vector>

namespace kr {

// A pass over a block of n values runs in as many parts as the block's
// transform runs on threads: the passes beside a long transform then take
// the cores it takes, and a short block, whose transform runs on one
// thread, is passed over on one too.
int blockParts(int n);

// Part p of parts consecutive pieces of count elements: [partBegin(p),
// partBegin(p + 1)). Every piece but the last starts and ends on a multiple
// of eight, so that a vector loop takes each element of it in the lane and
// on the path it takes when the whole block is one piece.
inline int partBegin(int count, int parts, int p) {
  if (p >= parts)
    return count;
  return static_cast<int>(static_cast<long long>(count) * p / parts) & ~7;
}

// Runs work(p) for every part p in [0, parts) and returns when all are done:
// parts 1 … on threads of their own while the caller runs part 0; a thread
// the system refuses leaves its part and those after it to the caller. The
// parts must be independent of each other and work must not throw, so that
// the result is the same however many threads ran it.
template <typename Work> void runInParts(int parts, const Work& work) {
  std::vector<std::jthread> helpers;
  int next = 1;
  if (parts > 1) {
    helpers.reserve(static_cast<std::size_t>(parts - 1));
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

} // namespace kr
