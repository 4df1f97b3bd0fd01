#pragma once

#include <functional>

namespace kr {

// The parts a pass over a block of n values is cut into. The pass runs on
// as many threads as the block's transform runs on: the passes beside a long
// transform then take the cores it takes, and a short block, whose transform
// runs on one thread, is passed over in one part. A long block's pass has a
// few parts a thread, so that a thread that starts late takes fewer of them.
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

// Runs work(p) for every part p in [0, parts) and returns when all are done.
// The caller and helper threads kept for the purpose (made once, then woken
// for each pass: making threads for every pass cost a tenth of a
// million-point transform) take the parts in turn, whoever is free next, so
// which thread runs a part is left to chance. The parts must be independent
// of each other and work must not throw, so that the result is the same
// whoever ran them.
void runInParts(int parts, const std::function<void(int)>& work);

} // namespace kr
