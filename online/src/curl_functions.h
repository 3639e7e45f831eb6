// The libcurl functions the HTTP read calls, resolved from a library loaded
// at run time. curl.h gives the types and constants only: nothing here links
// against libcurl.
#pragma once

#include <curl/curl.h>

#include "online/curl_library.h"

namespace online {

struct CurlLibrary {
  void* handle = nullptr;  // from dlopen(); never closed once set up
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  decltype(&::curl_url) url = nullptr;
  decltype(&::curl_url_set) url_set = nullptr;
  decltype(&::curl_url_cleanup) url_cleanup = nullptr;
};

}  // namespace online
