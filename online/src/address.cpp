#include "address.h"

#include <algorithm>
#include <charconv>

namespace online {
namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool same_no_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Where the host of "scheme://host..." ends (at "/", "?" or "#"); npos when
// `address` has no "://".
std::size_t authority_end(std::string_view address, std::size_t* authority_start = nullptr) {
  const std::size_t scheme_end = address.find("://");
  if (scheme_end == std::string_view::npos) return std::string_view::npos;
  const std::size_t start = scheme_end + 3;
  if (authority_start) *authority_start = start;
  const std::size_t end = address.find_first_of("/?#", start);
  return end == std::string_view::npos ? address.size() : end;
}

// "scheme://authority" of an address; the whole text when it has no "://".
std::string_view origin_of(std::string_view address) {
  const std::size_t end = authority_end(address);
  return end == std::string_view::npos ? address : address.substr(0, end);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// %XX sequences as their bytes; a "%" without two hex digits stays.
std::string unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      out += char(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string escape_request_bytes(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ' || byte >= 0x80) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

std::string escape_address(std::string_view address) {
  const std::size_t end = authority_end(address);
  if (end == std::string_view::npos) return std::string(address);
  return std::string(address.substr(0, end)) + escape_request_bytes(address.substr(end));
}

std::optional<Address> parse_address(std::string_view address) {
  for (char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return std::nullopt;
  }
  std::size_t start = 0;
  const std::size_t end = authority_end(address, &start);
  if (end == std::string_view::npos) return std::nullopt;
  Address result;
  const std::string_view scheme = address.substr(0, start - 3);
  if (same_no_case(scheme, "https")) {
    result.https = true;
  } else if (!same_no_case(scheme, "http")) {
    return std::nullopt;
  }

  std::string_view authority = address.substr(start, end - start);
  if (const std::size_t at = authority.find('@'); at != std::string_view::npos) {
    if (authority.find('@', at + 1) != std::string_view::npos) return std::nullopt;
    const std::string_view user_info = authority.substr(0, at);
    const std::size_t colon = user_info.find(':');
    const std::string_view user = user_info.substr(0, colon);
    const std::string_view password =
        colon == std::string_view::npos ? std::string_view() : user_info.substr(colon + 1);
    result.credentials = unescape(user) + ":" + unescape(password);
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(1, close - 1);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
    }
  } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  for (char c : host) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == ' ') return std::nullopt;
  }
  result.host = std::string(host);
  result.port = result.https ? 443 : 80;
  if (!port.empty()) {
    int value = 0;
    const auto [stop, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (error != std::errc() || stop != port.data() + port.size() || value < 1 || value > 65535) {
      return std::nullopt;
    }
    result.port = value;
  }

  std::string_view target = address.substr(end);
  target = target.substr(0, target.find('#'));
  result.target = escape_request_bytes(target);
  if (result.target.empty() || result.target.front() != '/') result.target = "/" + result.target;
  return result;
}

std::string basic_authorization(std::string_view credentials) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out = "Basic ";
  for (std::size_t i = 0; i < credentials.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, credentials.size() - i);
    unsigned value = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      value = value << 8 | (k < n ? static_cast<unsigned char>(credentials[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= n ? kDigits[(value >> (18 - 6 * k)) & 0x3f] : '=';
    }
  }
  return out;
}

std::string resolve_location(std::string_view base, std::string_view location) {
  // A scheme: letters, digits, "+", "-", "." before the first ":", ahead of
  // any "/", "?" or "#".
  const std::size_t colon = location.find(':');
  if (colon != std::string_view::npos && colon > 0 && location.find_first_of("/?#") > colon) {
    return std::string(location);
  }
  const std::string_view origin = origin_of(base);
  if (location.empty() || location.front() == '#') {
    return std::string(base.substr(0, base.find('#'))) + std::string(location);
  }
  if (location.substr(0, 2) == "//") {
    return std::string(base.substr(0, base.find("://") + 1)) + std::string(location);
  }
  if (!location.empty() && location.front() == '/') {
    return std::string(origin) + std::string(location);
  }
  std::string_view path = base.substr(origin.size());
  path = path.substr(0, path.find_first_of("?#"));
  if (path.empty()) path = "/";
  if (!location.empty() && location.front() == '?') {
    return std::string(origin) + std::string(path) + std::string(location);
  }
  return std::string(origin) + std::string(path.substr(0, path.rfind('/') + 1)) +
         std::string(location);
}

}  // namespace online
