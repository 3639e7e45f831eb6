// The HTTP read on Windows, through WinHTTP.
//
// WinHTTP rather than WinINet: WinINet rewrites the path of every request
// (it removes dot segments, "/img/../a.gif" goes out as "/a.gif", and has no
// flag against it), while WinHTTP with escaping disabled sends the target
// exactly as given. The target is escaped here first (address.h), so what
// WinHTTP gets is plain ASCII and the request line is the Linux build's,
// byte for byte. WinHTTP has no cache, so nothing is ever answered from one
// or written to one. It follows the user's system proxy settings only when
// asked: the session takes them at set-up.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "address.h"
#include "online/http_read.h"

namespace online {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr wchar_t kUserAgent[] = L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
// WinHTTP writes User-Agent and Host itself; these follow them.
constexpr wchar_t kHeaders[] = L"Accept: */*\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n";
constexpr int kMaxRedirects = 10;

struct HandleCloser {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Plain ASCII (all that address.h leaves in a host or target) as UTF-16.
std::wstring widen(std::string_view ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

// The session, made once at the first request and shared by every request
// of every worker: the user agent and the user's proxy settings.
struct Session {
  Handle handle;
  // The settings name a script or ask for detection: the proxy is looked up
  // for each address.
  bool automatic_proxy = false;
  std::wstring script_url;
};

Session make_session() {
  Session session;
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings{};
  std::wstring proxy, bypass;
  if (WinHttpGetIEProxyConfigForCurrentUser(&settings)) {
    if (settings.lpszProxy) proxy = settings.lpszProxy;
    if (settings.lpszProxyBypass) bypass = settings.lpszProxyBypass;
    if (settings.lpszAutoConfigUrl) session.script_url = settings.lpszAutoConfigUrl;
    session.automatic_proxy = settings.fAutoDetect || !session.script_url.empty();
    for (LPWSTR text : {settings.lpszProxy, settings.lpszProxyBypass, settings.lpszAutoConfigUrl}) {
      if (text) GlobalFree(text);
    }
  }
  if (proxy.empty()) {
    session.handle.reset(WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NO_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  } else {
    session.handle.reset(WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.c_str(),
                                     bypass.empty() ? WINHTTP_NO_PROXY_BYPASS : bypass.c_str(), 0));
  }
  return session;
}

const Session& session() {
  static const Session session = make_session();
  return session;
}

// The proxy that the user's script or detection names for `address`, set on
// the request; without one the session's setting stands.
void apply_automatic_proxy(const Session& session, HINTERNET request, const std::wstring& address) {
  WINHTTP_AUTOPROXY_OPTIONS options{};
  if (session.script_url.empty()) {
    options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  } else {
    options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = session.script_url.c_str();
  }
  options.fAutoLogonIfChallenged = TRUE;
  WINHTTP_PROXY_INFO info{};
  if (!WinHttpGetProxyForUrl(session.handle.get(), address.c_str(), &options, &info)) return;
  WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &info, sizeof info);
  for (LPWSTR text : {info.lpszProxy, info.lpszProxyBypass}) {
    if (text) GlobalFree(text);
  }
}

// A header of the answer as text; nullopt when it is not there.
std::optional<std::wstring> query_header(HINTERNET request, DWORD which) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  value.resize(size / sizeof(wchar_t));
  return value;
}

// The limits of one request, kept across its redirects.
class Limits {
 public:
  explicit Limits(const HttpOptions& options)
      : options_(options), deadline_(Clock::now() + options.total_timeout) {}

  milliseconds left() const {
    return std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now());
  }
  bool expired() const { return left() <= milliseconds(0); }

  // Every wait of the next step ends within the time left; a connection
  // within the connect time-out (the name look-up included), and a wait for
  // bytes within the low-speed time, since no byte for that long is fewer
  // than the low-speed rule allows. The head of the answer has a limit of
  // its own, apart from the wait for each byte: a few hundred bytes that
  // take the low-speed time are a server that hangs.
  void set_timeouts(HINTERNET request) const {
    auto cap = [&](milliseconds time) {
      return int(std::clamp<long long>(std::min(time, left()).count(), 1, 0x7fffffff));
    };
    const int connect = cap(options_.connect_timeout);
    const int wait = cap(options_.low_speed_time);
    WinHttpSetTimeouts(request, connect, connect, wait, wait);
    DWORD head = DWORD(wait);
    WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &head, sizeof head);
  }

  // The low-speed rule over the bytes of a body: false once fewer than
  // low_speed_bytes a second have come for low_speed_time.
  bool body_fast_enough(std::size_t bytes) {
    const Clock::time_point now = Clock::now();
    if (!window_open_) {
      window_open_ = true;
      window_start_ = now;
      window_bytes_ = 0;
    }
    window_bytes_ += bytes;
    if (now - window_start_ < options_.low_speed_time) return true;
    const auto seconds = std::chrono::duration<double>(now - window_start_).count();
    if (double(window_bytes_) < double(options_.low_speed_bytes) * seconds) return false;
    window_start_ = now;
    window_bytes_ = 0;
    return true;
  }

 private:
  const HttpOptions& options_;
  const Clock::time_point deadline_;
  bool window_open_ = false;
  Clock::time_point window_start_;
  std::size_t window_bytes_ = 0;
};

// One request of a read: its answer's body goes to `body`. Returns the
// address to go to next when the answer is a redirect (the body is then not
// kept), nullopt when the read is done.
std::optional<std::string> request_once(const std::string& address, Limits& limits,
                                        std::size_t max_body, std::string& body) {
  const std::optional<Address> parts = parse_address(address);
  if (!parts || limits.expired()) return std::nullopt;
  const Session& s = session();
  if (!s.handle) return std::nullopt;
  const Handle connection(
      WinHttpConnect(s.handle.get(), widen(parts->host).c_str(), INTERNET_PORT(parts->port), 0));
  if (!connection) return std::nullopt;
  const wchar_t* accept[] = {nullptr};
  const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                      (parts->https ? WINHTTP_FLAG_SECURE : 0);
  const Handle request(WinHttpOpenRequest(connection.get(), L"GET", widen(parts->target).c_str(),
                                          L"HTTP/1.0", WINHTTP_NO_REFERER, accept, flags));
  if (!request) return std::nullopt;
  HINTERNET r = request.get();
  // Its own connection, closed with the handle; redirects are followed
  // here, under the same limits, and nothing is kept between requests.
  DWORD features = WINHTTP_DISABLE_KEEP_ALIVE | WINHTTP_DISABLE_REDIRECTS |
                   WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION;
  WinHttpSetOption(r, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);
  if (s.automatic_proxy) apply_automatic_proxy(s, r, widen(escape_address(address)));
  if (!WinHttpAddRequestHeaders(r, kHeaders, DWORD(-1L), WINHTTP_ADDREQ_FLAG_ADD)) {
    return std::nullopt;
  }
  limits.set_timeouts(r);
  if (!WinHttpSendRequest(r, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(r, nullptr)) {
    return std::nullopt;
  }

  DWORD status = 0;
  DWORD size = sizeof status;
  WinHttpQueryHeaders(r, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  if (status >= 300 && status < 400) {
    if (const auto location = query_header(r, WINHTTP_QUERY_LOCATION);
        location && !location->empty()) {
      // A Location is bytes; WinHTTP hands them over one per character.
      std::string bytes;
      for (wchar_t c : *location) bytes += char(c);
      return resolve_location(address, bytes);
    }
  }

  const auto length = query_header(r, WINHTTP_QUERY_CONTENT_LENGTH);
  std::string length_text;
  if (length) {
    for (wchar_t c : *length) length_text += c < 0x80 ? char(c) : '?';
  }
  const std::size_t piece = read_piece_size(length_text);
  std::string buffer(piece, '\0');
  while (body.size() < max_body) {
    limits.set_timeouts(r);
    DWORD available = 0;
    if (limits.expired() || !WinHttpQueryDataAvailable(r, &available) || available == 0) break;
    const DWORD want = DWORD(std::min<std::size_t>({available, piece, max_body - body.size()}));
    DWORD got = 0;
    if (!WinHttpReadData(r, buffer.data(), want, &got) || got == 0) break;
    body.append(buffer.data(), got);
    if (!limits.body_fast_enough(got)) break;
  }
  return std::nullopt;
}

}  // namespace

std::string http_read(std::string_view address, const HttpOptions& options) {
  if (address.empty()) return {};
  Limits limits(options);
  std::string current(address);
  std::string body;
  for (int redirects = 0;; ++redirects) {
    std::optional<std::string> next = request_once(current, limits, options.max_body, body);
    if (!next) return body;
    // An eleventh redirect, or one to another scheme, is not followed and
    // its answer is not the result.
    if (redirects == kMaxRedirects || !parse_address(*next)) return {};
    current = std::move(*next);
  }
}

}  // namespace online
