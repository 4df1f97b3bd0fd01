#pragma once

#include <functional>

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
// parts 1 … on helper threads kept for the purpose (made once, then woken
// for each pass: making threads for every pass cost a tenth of a
// million-point transform), while the caller runs part 0. A pass that finds
// the helpers busy with another caller's pass, or a part no helper takes, is
// run by the caller itself. The parts must be independent of each other and
// work must not throw, so that the result is the same whoever ran them.
void runInParts(int parts, const std::function<void(int)>& work);

} // namespace kr
