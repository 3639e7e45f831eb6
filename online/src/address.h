// Addresses as the HTTP read sends them, shared by every platform's read.
//
// An address goes out as written except for the bytes that cannot stand in
// a request line: a space and every 8-bit byte (a GBK path or query) become
// %XX with lower-case hex digits; a percent sign, dot segments and every
// other byte stay. A control byte anywhere makes the address unusable.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace online {

// `text` with its spaces and 8-bit bytes as %XX.
//   "/a b/\xB9\xFA" -> "/a%20b/%b9%fa"   "/x%20y" -> "/x%20y"
std::string escape_request_bytes(std::string_view text);

// `address` with the bytes after its host escaped; the scheme and host stay
// as written (they are looked up, not sent in the request line).
//   "http://h:1/a b?q=\xB9#f g" -> "http://h:1/a%20b?q=%b9#f%20g"
std::string escape_address(std::string_view address);

// An http:// or https:// address taken apart for a request.
struct Address {
  bool https = false;
  std::string host;  // as written; an IPv6 literal without its brackets
  int port = 0;      // as written, or the scheme's own (80, 443)
  // What the request line carries: the path and query, escaped as above,
  // "/" for an empty path; the fragment is dropped.
  std::string target;
  // "user:password" from "user:password@host", each part with its %XX
  // unescaped, for a Basic authorization; nullopt without an "@".
  std::optional<std::string> credentials;
};

// The address taken apart; nullopt for another scheme, no host, a port that
// is not 1 to 65535, a control byte, an 8-bit byte in the host, or more than
// one "@" before it.
//   "HTTP://127.0.0.1:8080/a b?x#top" -> {false, "127.0.0.1", 8080, "/a%20b?x"}
//   "https://h"                       -> {true, "h", 443, "/"}
//   "file:///etc/hostname", "http://", "http://h:0/" -> nullopt
std::optional<Address> parse_address(std::string_view address);

// The value of a Basic authorization header for `credentials`.
//   "u:p" -> "Basic dTpw"   "" -> "Basic "
std::string basic_authorization(std::string_view credentials);

// The address that a redirect's Location names, from the address that
// answered with it: a full address stands as it is; "//host/p", "/p", "?q"
// and "p" take what they lack from `base`. Dot segments stay.
//   ("http://h/a/b?q", "c")   -> "http://h/a/c"
//   ("http://h/a/b", "/c")    -> "http://h/c"
//   ("https://h/a", "//g/x")  -> "https://g/x"
std::string resolve_location(std::string_view base, std::string_view location);

}  // namespace online
