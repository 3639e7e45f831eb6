#include "online/curl_library.h"

#include <dlfcn.h>

#include "curl_functions.h"

namespace online {
namespace {

template <typename Function>
bool resolve(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

}  // namespace

void CurlLibraryDeleter::operator()(const CurlLibrary* library) const {
  delete library;
}

CurlLibraryPtr load_curl_library(const std::string& file_name) {
  // RTLD_LOCAL: the functions are reached through this table only, so the
  // library's symbols do not join the program's.
  void* handle = dlopen(file_name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  auto library = std::make_unique<CurlLibrary>();
  library->handle = handle;
  const bool complete = resolve(handle, "curl_global_init", library->global_init) &&
                        resolve(handle, "curl_easy_init", library->easy_init) &&
                        resolve(handle, "curl_easy_setopt", library->easy_setopt) &&
                        resolve(handle, "curl_easy_perform", library->easy_perform) &&
                        resolve(handle, "curl_easy_cleanup", library->easy_cleanup) &&
                        resolve(handle, "curl_slist_append", library->slist_append) &&
                        resolve(handle, "curl_slist_free_all", library->slist_free_all) &&
                        resolve(handle, "curl_url", library->url) &&
                        resolve(handle, "curl_url_set", library->url_set) &&
                        resolve(handle, "curl_url_cleanup", library->url_cleanup);
  if (!complete) {
    // Nothing of it has run yet, so it can go again.
    dlclose(handle);
    return nullptr;
  }
  // The global set-up is not thread-safe; the caller runs it once per
  // library (curl_library() under a static's one-time initialisation).
  // A set-up that failed part way may have left state behind in the
  // library, so it stays loaded, unused.
  if (library->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
  return CurlLibraryPtr(library.release());
}

const CurlLibrary* curl_library() {
  static const CurlLibraryPtr library = load_curl_library("libcurl.so.4");
  return library.get();
}

}  // namespace online
