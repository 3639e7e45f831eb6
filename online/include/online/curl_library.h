// libcurl, the Linux build's HTTP library, loaded when the first request is
// made rather than when the program starts: its libraries (TLS, name
// look-up, compression, ...) would otherwise be mapped and relocated at
// start, 15 s before they are needed.
//
// A library is opened by file name, the few functions the HTTP read calls
// are resolved in it, and its global set-up runs once. A library that cannot
// be opened, lacks one of the functions, or fails its set-up gives nullptr:
// every read through it is then a failed request (""), never a crash.
// A loaded library is never unloaded: workers may still be reading at exit.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "online/http_read.h"

namespace online {

// The resolved functions; complete only inside the HTTP read.
struct CurlLibrary;

struct CurlLibraryDeleter {
  void operator()(const CurlLibrary* library) const;
};
using CurlLibraryPtr = std::unique_ptr<const CurlLibrary, CurlLibraryDeleter>;

// Opens `file_name` (as dlopen() looks it up) and resolves the functions.
//   "libcurl.so.4"       -> a library
//   "libxhy-missing.so"  -> nullptr (no such file)
//   "libz.so.1"          -> nullptr (no curl functions in it)
CurlLibraryPtr load_curl_library(const std::string& file_name);

// The process's libcurl ("libcurl.so.4"), loaded at the first call; nullptr
// when it could not be. Safe to call from several threads at once.
const CurlLibrary* curl_library();

// The read of http_read.h through `curl`, from load_curl_library(); nullptr
// reads as a request that could not be sent: "".
std::string http_read(const CurlLibrary* curl, std::string_view address,
                      const HttpOptions& options = {});

}  // namespace online
