#pragma once

namespace kr {

// Makes the calling thread one whose work can wait a few milliseconds for
// the window's thread (analysis, reducing traces for the plot, learning
// transform plans): it no longer takes a processor from a thread it is woken
// by, and where both wait for one processor the window's thread goes first.
// Threads it starts later are the same. Never for the read thread, which
// must keep up with the board. A thread the system will not lower runs on as
// it was.
void runAsBackgroundThread();

} // namespace kr
