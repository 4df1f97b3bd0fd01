// Built into libkrdll.so only (not into the frame's static library, which
// tests link without wanting a worker): the library's load and unload.
#include "boardlib/frame/Dll_Context.h"

namespace {

// Starts the worker when the library is loaded and ends it, boards closed,
// when the library is unloaded, so an unloaded library never leaves a thread
// running its code. The context is made before this object and so outlives
// it.
class Library_Entry {
public:
  Library_Entry() { Dll_Context::instance().attach(); }
  ~Library_Entry() { Dll_Context::instance().detach(); }
  Library_Entry(const Library_Entry&) = delete;
  Library_Entry& operator=(const Library_Entry&) = delete;
};

const Library_Entry entry;

} // namespace
