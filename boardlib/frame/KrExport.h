#pragma once

// Marks a function of the board library's exported API: plain C name,
// visible outside libkrdll.so (everything else in it is hidden).
#define KR_EXPORT extern "C" __attribute__((visibility("default")))
