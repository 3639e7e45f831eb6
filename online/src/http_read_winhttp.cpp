// The HTTP read on Windows, through WinHTTP.
//
// WinHTTP rather than WinINet: WinINet rewrites the path of every request
// (it removes dot segments, "/img/../a.gif" goes out as "/a.gif", and has no
// flag against it), while WinHTTP with escaping disabled sends the target
// exactly as given. The target is escaped here first (address.h), so what
// WinHTTP gets is plain ASCII and the request line is the Linux build's,
// byte for byte. WinHTTP has no cache, so nothing is ever answered from one
// or written to one. It does not read the user's proxy settings by itself:
// the session reads them at set-up (a named proxy with its bypass list; a
// script or detection, looked up for each address).
#include <windows.h>
// After windows.h, which they need.
#include <wincrypt.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "address.h"
#include "online/http_read.h"

namespace online {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr wchar_t kUserAgent[] = L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
// WinHTTP writes User-Agent and Host itself, after these: the order of the
// headers is its own, their set the request form's.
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

// An open WinHTTP session: the user agent, a proxy or none, and the TLS
// versions.
Handle open_session(const std::wstring& proxy, const std::wstring& bypass) {
  Handle session(proxy.empty()
                     ? WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                   WINHTTP_NO_PROXY_BYPASS, 0)
                     : WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.c_str(),
                                   bypass.empty() ? WINHTTP_NO_PROXY_BYPASS : bypass.c_str(), 0));
  // The library's own default may stop at TLS 1.0; servers today ask for
  // 1.2 at least.
  if (session) {
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
    if (!WinHttpSetOption(session.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols,
                          sizeof protocols)) {
      protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
      WinHttpSetOption(session.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols,
                       sizeof protocols);
    }
  }
  return session;
}

// The user's proxy settings, read once at the first request, and the
// sessions that serve every request of every worker: one for the proxy the
// settings name (or none), and one more for each other proxy that the
// user's script or detection names for some address, each kept once made.
// (A proxy set on a single request is ignored under wine; a session's is
// not.)
class Sessions {
 public:
  Sessions() {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings{};
    if (WinHttpGetIEProxyConfigForCurrentUser(&settings)) {
      if (settings.lpszProxy) proxy_ = settings.lpszProxy;
      if (settings.lpszProxyBypass) bypass_ = settings.lpszProxyBypass;
      if (settings.lpszAutoConfigUrl) script_ = settings.lpszAutoConfigUrl;
      automatic_ = settings.fAutoDetect || !script_.empty();
      for (LPWSTR text :
           {settings.lpszProxy, settings.lpszProxyBypass, settings.lpszAutoConfigUrl}) {
        if (text) GlobalFree(text);
      }
    }
    direct_ = open_session(L"", L"");
    named_ = proxy_.empty() ? nullptr : open_session(proxy_, bypass_);
  }

  // The session for `address`; nullptr when none could be opened.
  HINTERNET session_for(const std::wstring& address) {
    HINTERNET fallback = proxy_.empty() ? direct_.get() : named_.get();
    if (!automatic_ || !direct_) return fallback;
    WINHTTP_AUTOPROXY_OPTIONS options{};
    if (script_.empty()) {
      options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
      options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    } else {
      options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
      options.lpszAutoConfigUrl = script_.c_str();
    }
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO info{};
    // No script or nothing detected: the settings' own proxy, or none.
    if (!WinHttpGetProxyForUrl(direct_.get(), address.c_str(), &options, &info)) return fallback;
    const std::wstring proxy = info.lpszProxy ? info.lpszProxy : L"";
    const std::wstring bypass = info.lpszProxyBypass ? info.lpszProxyBypass : L"";
    for (LPWSTR text : {info.lpszProxy, info.lpszProxyBypass}) {
      if (text) GlobalFree(text);
    }
    if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY || proxy.empty()) {
      return direct_.get();
    }
    std::lock_guard lock(mutex_);
    Handle& session = by_proxy_[proxy + L"\n" + bypass];
    if (!session) session = open_session(proxy, bypass);
    return session.get();
  }

 private:
  std::wstring proxy_, bypass_, script_;
  bool automatic_ = false;
  Handle direct_, named_;
  std::mutex mutex_;
  std::map<std::wstring, Handle> by_proxy_;
};

Sessions& sessions() {
  static Sessions sessions;
  return sessions;
}

struct StoreCloser {
  void operator()(HCERTSTORE store) const { CertCloseStore(store, 0); }
};
using Store = std::unique_ptr<void, StoreCloser>;

// The certificates of a PEM file, in a store of their own; empty when the
// file cannot be read or holds none.
Store read_certificates(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Store store(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
  if (!store) return store;
  constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
  constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
  bool any = false;
  for (std::size_t at = text.find(kBegin); at != std::string::npos; at = text.find(kBegin, at)) {
    const std::size_t end = text.find(kEnd, at);
    if (end == std::string::npos) break;
    const std::string pem = text.substr(at, end + kEnd.size() - at);
    at = end;
    DWORD size = 0;
    if (!CryptStringToBinaryA(pem.data(), DWORD(pem.size()), CRYPT_STRING_BASE64HEADER, nullptr,
                              &size, nullptr, nullptr)) {
      continue;
    }
    std::string der(size, '\0');
    if (CryptStringToBinaryA(pem.data(), DWORD(pem.size()), CRYPT_STRING_BASE64HEADER,
                             reinterpret_cast<BYTE*>(der.data()), &size, nullptr, nullptr) &&
        CertAddEncodedCertificateToStore(store.get(), X509_ASN_ENCODING,
                                         reinterpret_cast<const BYTE*>(der.data()), size,
                                         CERT_STORE_ADD_ALWAYS, nullptr)) {
      any = true;
    }
  }
  if (!any) store.reset();
  return store;
}

// Whether `certificate` names `host`: a DNS name of its alternative names
// (a leading "*." standing for one label), or an IP address among them when
// the host is an IPv4 literal; the common name only when it has no
// alternative names.
bool names_host(PCCERT_CONTEXT certificate, const std::string& host) {
  auto lower = [](std::wstring text) {
    for (wchar_t& c : text) c = c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c;
    return text;
  };
  const std::wstring wanted = lower(widen(host));
  auto dns_matches = [&](std::wstring name) {
    name = lower(std::move(name));
    if (name == wanted) return true;
    if (name.size() < 3 || name.compare(0, 2, L"*.") != 0) return false;
    const std::size_t dot = wanted.find(L'.');
    return dot != std::wstring::npos && dot > 0 && wanted.substr(dot) == name.substr(1);
  };
  unsigned char ip[4];
  const bool ipv4 =
      std::sscanf(host.c_str(), "%hhu.%hhu.%hhu.%hhu", &ip[0], &ip[1], &ip[2], &ip[3]) == 4;
  const CERT_EXTENSION* extension =
      CertFindExtension(szOID_SUBJECT_ALT_NAME2, certificate->pCertInfo->cExtension,
                        certificate->pCertInfo->rgExtension);
  if (extension) {
    CERT_ALT_NAME_INFO* names = nullptr;
    DWORD size = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, extension->Value.pbData,
                             extension->Value.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr, &names,
                             &size)) {
      return false;
    }
    bool found = false;
    for (DWORD i = 0; i < names->cAltEntry && !found; ++i) {
      const CERT_ALT_NAME_ENTRY& entry = names->rgAltEntry[i];
      if (entry.dwAltNameChoice == CERT_ALT_NAME_DNS_NAME && entry.pwszDNSName) {
        found = dns_matches(entry.pwszDNSName);
      } else if (entry.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS && ipv4) {
        found = entry.IPAddress.cbData == 4 && std::equal(ip, ip + 4, entry.IPAddress.pbData);
      }
    }
    LocalFree(names);
    return found;
  }
  wchar_t common_name[256] = {};
  CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(szOID_COMMON_NAME),
                     common_name, 256);
  return common_name[0] && dns_matches(common_name);
}

// Whether the server's certificate leads to one of the certificates in
// `file`, which stand in for the system's store, and names the host.
// WinHTTP has checked the rest (dates, signatures) and let an unknown root
// and any name through.
bool trusted_by_file(HINTERNET request, const std::string& host, const std::string& file) {
  const Store roots = read_certificates(file);
  if (!roots) return false;
  PCCERT_CONTEXT server = nullptr;
  DWORD size = sizeof server;
  if (!WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &server, &size) || !server) {
    return false;
  }
  CERT_CHAIN_PARA parameters{};
  parameters.cbSize = sizeof parameters;
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  bool trusted = false;
  if (CertGetCertificateChain(nullptr, server, nullptr, roots.get(), &parameters, 0, nullptr,
                              &chain)) {
    const CERT_SIMPLE_CHAIN* simple = chain->cChain > 0 ? chain->rgpChain[0] : nullptr;
    const DWORD allowed = CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_REVOCATION_STATUS_UNKNOWN |
                          CERT_TRUST_IS_OFFLINE_REVOCATION;
    if (simple && simple->cElement > 0 && (chain->TrustStatus.dwErrorStatus & ~allowed) == 0) {
      PCCERT_CONTEXT root = simple->rgpElement[simple->cElement - 1]->pCertContext;
      PCCERT_CONTEXT found = CertFindCertificateInStore(roots.get(), X509_ASN_ENCODING, 0,
                                                        CERT_FIND_EXISTING, root, nullptr);
      trusted = found != nullptr && names_host(server, host);
      if (found) CertFreeCertificateContext(found);
    }
    CertFreeCertificateChain(chain);
  }
  CertFreeCertificateContext(server);
  return trusted;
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

// A header's bytes: WinHTTP hands a header over decoded in the system's
// code page, so encoding it back in that code page gives the bytes that
// came (a GBK Location on a Chinese system, any byte on a Western one).
std::string header_bytes(const std::wstring& text) {
  const int size =
      WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string bytes(std::size_t(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), bytes.data(), size, nullptr,
                      nullptr);
  return bytes;
}

// Whether a host is an IPv4 or IPv6 address rather than a name.
bool is_address_literal(const std::string& host) {
  if (host.find(':') != std::string::npos) return true;
  unsigned part[4];
  char rest = 0;
  return std::sscanf(host.c_str(), "%3u.%3u.%3u.%3u%c", &part[0], &part[1], &part[2], &part[3],
                     &rest) == 4 &&
         std::all_of(part, part + 4, [](unsigned p) { return p <= 255; });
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
  //
  // An address literal needs no look-up, and none is given a limit: with one,
  // the library makes the look-up on a pool thread of its own to time it,
  // and that thread, started anew for each fetch, is most of a fetch's work
  // when the server is near.
  //
  // `applied` holds what the request has been given already: the same limits
  // again are not set again, as each setting reaches the request's socket,
  // and a body read in many pieces would pay for it at every piece.
  struct Applied {
    int connect = -1, wait = -1;
  };
  void set_timeouts(HINTERNET request, bool look_up, Applied& applied) const {
    auto cap = [&](milliseconds time) {
      return int(std::clamp<long long>(std::min(time, left()).count(), 1, 0x7fffffff));
    };
    const int connect = cap(options_.connect_timeout);
    const int wait = cap(options_.low_speed_time);
    if (connect == applied.connect && wait == applied.wait) return;
    applied = {connect, wait};
    WinHttpSetTimeouts(request, look_up ? connect : 0, connect, wait, wait);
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
                                        const HttpOptions& options, std::string& body) {
  const std::optional<Address> parts = parse_address(address);
  if (!parts || limits.expired()) return std::nullopt;
  HINTERNET session = sessions().session_for(widen(escape_address(address)));
  if (!session) return std::nullopt;
  const Handle connection(
      WinHttpConnect(session, widen(parts->host).c_str(), INTERNET_PORT(parts->port), 0));
  if (!connection) return std::nullopt;
  const wchar_t* accept[] = {nullptr};
  const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                      (parts->https ? WINHTTP_FLAG_SECURE : 0);
  const Handle request(WinHttpOpenRequest(connection.get(), L"GET", widen(parts->target).c_str(),
                                          L"HTTP/1.0", WINHTTP_NO_REFERER, accept, flags));
  if (!request) return std::nullopt;
  HINTERNET r = request.get();
  const bool look_up = !is_address_literal(parts->host);
  // Its own connection, closed with the handle; redirects are followed
  // here, under the same limits, and nothing is kept between requests.
  DWORD features = WINHTTP_DISABLE_KEEP_ALIVE | WINHTTP_DISABLE_REDIRECTS |
                   WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION;
  WinHttpSetOption(r, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);
  // Certificates of the caller's own: the system's store may not know the
  // root, and the root and the name are checked here once the answer is in,
  // before any of it is read. (The name too, since the library's own check
  // refuses an IP address among the alternative names under wine.)
  const bool own_roots = parts->https && !options.ca_file.empty();
  if (own_roots) {
    DWORD security = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID;
    WinHttpSetOption(r, WINHTTP_OPTION_SECURITY_FLAGS, &security, sizeof security);
  }
  std::wstring headers = kHeaders;
  if (parts->credentials) {
    // Sent with the first request, as the address gives it, not after a
    // challenge. The bytes of a Basic value are ASCII.
    headers += L"Authorization: " + widen(basic_authorization(*parts->credentials)) + L"\r\n";
  }
  if (!WinHttpAddRequestHeaders(r, headers.c_str(), DWORD(-1L), WINHTTP_ADDREQ_FLAG_ADD)) {
    return std::nullopt;
  }
  Limits::Applied applied;
  limits.set_timeouts(r, look_up, applied);
  if (!WinHttpSendRequest(r, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(r, nullptr)) {
    return std::nullopt;
  }
  if (own_roots && !trusted_by_file(r, parts->host, options.ca_file)) return std::nullopt;

  DWORD status = 0;
  DWORD size = sizeof status;
  WinHttpQueryHeaders(r, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  if (status >= 300 && status < 400) {
    if (const auto location = query_header(r, WINHTTP_QUERY_LOCATION);
        location && !location->empty()) {
      return resolve_location(address, header_bytes(*location));
    }
  }

  const auto length = query_header(r, WINHTTP_QUERY_CONTENT_LENGTH);
  std::string length_text;
  if (length) {
    for (wchar_t c : *length) length_text += c < 0x80 ? char(c) : '?';
  }
  const std::size_t piece = read_piece_size(length_text);
  std::string buffer(piece, '\0');
  const std::size_t max_body = options.max_body;
  while (body.size() < max_body) {
    limits.set_timeouts(r, look_up, applied);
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
    std::optional<std::string> next = request_once(current, limits, options, body);
    if (!next) return body;
    // An eleventh redirect, or one to another scheme, is not followed and
    // its answer is not the result.
    if (redirects == kMaxRedirects || !parse_address(*next)) return {};
    current = std::move(*next);
  }
}

}  // namespace online
