#include "kr5/shell/AllocatorSettings.h"

#include <malloc.h>

namespace {

// Blocks from this size up are mapped on their own: a capture block of
// 32,768 samples (as doubles) and up, none of the windows' small objects.
// Mapping costs a page fault per page first written, so the buffers a
// continuous capture fills for every block (the read thread's, the board
// library's unpacking) are reused from block to block instead of freed.
constexpr int kMapFrom = 256 * 1024;

} // namespace

void applyAllocatorSettings() { mallopt(M_MMAP_THRESHOLD, kMapFrom); }
