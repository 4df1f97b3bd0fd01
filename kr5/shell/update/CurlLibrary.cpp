/*
 * Opens libcurl at run time and fills a table of its entry points, which callers reach through
 * Get.
 */
#include "kr5/shell/update/CurlLibrary.h"

#include <dlfcn.h>

#include <optional>

namespace {

template <typename Entry> bool find(void* library, const char* name, Entry& entry) {
  entry = reinterpret_cast<Entry>(dlsym(library, name));
  return entry != nullptr;
}

std::optional<CurlLibrary> load() {
  // Kept loaded once set up: the library's global state stays until the
  // program ends.
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr)
    return std::nullopt;
  CurlLibrary curl{};
  CURLcode (*globalInit)(long) = nullptr;
  const bool found =
      find(library, "curl_global_init", globalInit) && find(library, "curl_easy_init", curl.easyInit) &&
      find(library, "curl_easy_setopt", curl.easySetopt) && find(library, "curl_easy_perform", curl.easyPerform) &&
      find(library, "curl_easy_getinfo", curl.easyGetinfo) && find(library, "curl_easy_cleanup", curl.easyCleanup) &&
      find(library, "curl_easy_strerror", curl.easyStrerror);
  // The chain of && stops at the first missing entry, so globalInit is called only when every
  // entry was found.
  if (!found || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    dlclose(library);
    return std::nullopt;
  }
  return curl;
}

} // namespace

const CurlLibrary* CurlLibrary::Get() {
  // A local static is initialised once even when threads arrive together, and a failed load is
  // remembered too: it is not tried again.
  static const std::optional<CurlLibrary> library = load();
  return library ? &*library : nullptr;
}
