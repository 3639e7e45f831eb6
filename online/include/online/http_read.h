// The one HTTP operation of the program: read an address into a byte string.
//
// Every request has the same form:
//   GET <path and query as given> HTTP/1.0
//   Host: <host[:port] as given>
//   User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)
//   Accept: */*
//   Pragma: no-cache
//   Cache-Control: no-cache
// with no referrer, no cookies, no body and no keep-alive. The headers come
// in this order on Linux; on Windows the library fixes its own order (the
// given headers, then User-Agent, then Host), and the set is the same. The
// host, port, path and query go out as the address spells them: nothing is
// unescaped, dot segments stay; the fragment (from "#" on) is not sent. Only
// bytes that may not stand in a request line (space, 8-bit bytes such as a
// GBK path) go out as %XX, the same bytes on every platform:
//   "/a%20b/../c?x=%2F#top"  -> "GET /a%20b/../c?x=%2F HTTP/1.0"
//   "/a b/\xB9\xFA?q=\xD6\xD0" -> "GET /a%20b/%b9%fa?q=%d6%d0 HTTP/1.0"
// Credentials ("user:password@") go out as a Basic authorization with the
// first request. An address with a control byte is not sent. Redirects are
// followed (http and https only, at most ten). Nothing is read from or
// written to a cache.
// The proxy is the platform's own setting: on Linux the usual environment
// variables (http_proxy, https_proxy, all_proxy, no_proxy) and nothing else;
// on Windows the user's system proxy settings, read once at the first
// request.
// Each request has its own handle and its own connection, closed once the
// body is read. https:// addresses are checked against the system's
// certificate store.
//
// Results:
//   ""                                  -> "" and nothing is sent
//   unparsable address, host not found,
//   connection refused, request not sent -> ""
//   any answer (200, 404, 500, ...)     -> its body; the status is not examined
//   a redirect that is not followed
//   (an eleventh, another scheme)       -> ""
//   a body that breaks off part way, or
//   a request that runs out of time     -> the bytes that arrived
//   a body longer than max_body         -> its first max_body bytes
//
// Safe to call from several threads at once. The HTTP library is set up at
// the first call with an address, not before: on Linux libcurl is loaded
// then (curl_library.h), and a libcurl that cannot be loaded makes every
// read "".
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace online {

struct HttpOptions {
  // Time to establish the connection (TLS included).
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(60)};
  // A request ends once it has received fewer than low_speed_bytes bytes a
  // second for low_speed_time: a server that hangs or drips. Whole seconds.
  std::chrono::seconds low_speed_time{60};
  long low_speed_bytes = 1;
  // No request runs longer than this in all, redirects included.
  std::chrono::milliseconds total_timeout{std::chrono::minutes(5)};
  // An endless or gigantic body stops here, as a read that failed part way.
  std::size_t max_body = std::size_t{32} << 20;
  // Certificates to trust instead of the system's store (a PEM file); empty
  // for the store.
  std::string ca_file;
};

// Reads the body at `address`; see the table above.
std::string http_read(std::string_view address, const HttpOptions& options = {});

// Size of the pieces in which a body is appended, from the Content-Length
// header's value: that value plus 1, at most 102400; 10240 when the header is
// missing, not a number, or not positive.
//   "5" -> 6   "102399" -> 102400   "999999" -> 102400   "0" -> 10240
//   "" -> 10240   "-3" -> 10240   "12abc" -> 10240
//   "99999999999999999999999" (too large for any integer) -> 102400
std::size_t read_piece_size(std::string_view content_length);

}  // namespace online
