#pragma once

// Sets how the C library's allocator serves the program, once at its start.
//
// Captures and their analysis take blocks of megabytes. Left to itself, the
// allocator raises the size from which it maps a block on its own to the
// largest block freed so far, so later blocks come from its heaps, one per
// thread that allocates; a freed block there stays resident, and a
// continuous capture of a million samples left some hundred megabytes that
// way. A fixed size keeps large blocks mapped on their own, and a freed one
// goes back to the system at once.
void applyAllocatorSettings();
