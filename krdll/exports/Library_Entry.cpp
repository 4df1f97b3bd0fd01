// Built into libkrdll.so only (not into the frame's static library, which
// tests link without wanting a worker): the library's load and unload.
#include "krdll/boards/context/Dll_Context.h"
#include "krdll/emulated/Emulated_Board_Mode.h"

#include <dlfcn.h>

#include <string>

namespace {

// The image directory travels next to the library, so its default is the
// "hardware" folder beside libkrdll.so, whatever the host's working folder.
std::string default_image_directory() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&default_image_directory), &info) == 0 || !info.dli_fname)
    return "hardware";
  const std::string library = info.dli_fname;
  const auto slash = library.rfind('/');
  return slash == std::string::npos ? "hardware" : library.substr(0, slash) + "/hardware";
}

// Starts the worker when the library is loaded and ends it, boards closed,
// when the library is unloaded, so an unloaded library never leaves a thread
// running its code. The context is made before this object and so outlives
// it.
class Library_Entry {
public:
  Library_Entry() {
    // Before the first board manager, so every USB library object it makes
    // finds the emulated board when one is asked for.
    Emulated_Board_Mode::install_from_environment();
    Dll_Context::instance().set_image_directory(default_image_directory());
    Dll_Context::instance().attach();
  }
  ~Library_Entry() { Dll_Context::instance().detach(); }
  Library_Entry(const Library_Entry&) = delete;
  Library_Entry& operator=(const Library_Entry&) = delete;
};

const Library_Entry entry;

} // namespace
