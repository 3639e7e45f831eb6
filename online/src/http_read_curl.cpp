#include "online/http_read.h"

#include <algorithm>
#include <memory>

#include "address.h"
#include "curl_functions.h"

namespace online {
namespace {

constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr std::size_t kLargestPiece = 102400;
constexpr std::size_t kPieceWithoutLength = 10240;  // read_piece_size() without a length
constexpr long kMaxRedirects = 10;

// Each deleter holds the library whose function frees its object.
struct EasyDeleter {
  const CurlLibrary* curl;
  void operator()(CURL* handle) const { curl->easy_cleanup(handle); }
};
struct UrlDeleter {
  const CurlLibrary* curl;
  void operator()(CURLU* url) const { curl->url_cleanup(url); }
};
struct HeaderListDeleter {
  const CurlLibrary* curl;
  void operator()(curl_slist* list) const { curl->slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Url = std::unique_ptr<CURLU, UrlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// The request headers other than Host and User-Agent, which the library
// writes itself. Giving Accept here replaces the library's own.
HeaderList request_headers(const CurlLibrary& curl) {
  curl_slist* list = nullptr;
  for (const char* header : {"Accept: */*", "Pragma: no-cache", "Cache-Control: no-cache"}) {
    curl_slist* next = curl.slist_append(list, header);
    if (!next) {
      curl.slist_free_all(list);
      return HeaderList(nullptr, {&curl});
    }
    list = next;
  }
  return HeaderList(list, {&curl});
}

bool starts_with_no_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// The state of one transfer, shared by the header and write callbacks.
//
// The library sizes its receive buffer before any header has arrived, so it
// gets the largest piece the rule allows; the header callback then learns
// the Content-Length of each answer, and the write callback appends what
// arrives in pieces of the size that length gives.
struct Transfer {
  std::string body;
  std::size_t piece = kPieceWithoutLength;
  std::size_t max_body = 0;
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  // A status line opens a new answer (after a redirect): forget the old length.
  if (starts_with_no_case(line, "HTTP/")) {
    transfer->piece = kPieceWithoutLength;
  } else if (starts_with_no_case(line, "Content-Length:")) {
    transfer->piece = read_piece_size(trim(line.substr(15)));
  }
  return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  std::size_t taken = 0;
  while (taken < length) {
    const std::size_t room = transfer->max_body - transfer->body.size();
    if (room == 0) return 0;  // over the cap: the library ends the read here
    const std::size_t n = std::min({length - taken, transfer->piece, room});
    transfer->body.append(data + taken, n);
    taken += n;
  }
  return length;
}

// Parses the address without changing it: no escaping, no unescaping, no
// dot-segment removal. The bytes that cannot stand in a request line at all
// (spaces, 8-bit bytes) are escaped first, in path and query alike, as every
// platform's read does (address.h); the library would encode them in the
// path only. The fragment is kept in the handle but never sent.
Url parse_address(const CurlLibrary& curl, std::string_view address) {
  Url url(curl.url(), {&curl});
  if (!url) return url;
  const std::string text = escape_address(address);
  const unsigned flags = CURLU_PATH_AS_IS | CURLU_ALLOW_SPACE;
  if (curl.url_set(url.get(), CURLUPART_URL, text.c_str(), flags) != CURLUE_OK) url.reset();
  return url;
}

}  // namespace

std::string http_read(std::string_view address, const HttpOptions& options) {
  // Nothing is sent for an empty address, so nothing need be loaded for it.
  if (address.empty()) return {};
  return http_read(curl_library(), address, options);
}

std::string http_read(const CurlLibrary* curl, std::string_view address,
                      const HttpOptions& options) {
  if (address.empty() || !curl) return {};
  Url url = parse_address(*curl, address);
  Easy easy(curl->easy_init(), {curl});
  HeaderList headers = request_headers(*curl);
  if (!url || !easy || !headers) return {};

  Transfer transfer;
  transfer.max_body = options.max_body;
  CURL* h = easy.get();
  auto set = [&](CURLoption option, auto value) {
    return curl->easy_setopt(h, option, value) == CURLE_OK;
  };
  const bool ready = set(CURLOPT_CURLU, url.get()) && set(CURLOPT_HTTPGET, 1L) &&
                     set(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0)) &&
                     set(CURLOPT_USERAGENT, kUserAgent) && set(CURLOPT_HTTPHEADER, headers.get()) &&
                     set(CURLOPT_PATH_AS_IS, 1L) && set(CURLOPT_FOLLOWLOCATION, 1L) &&
                     set(CURLOPT_MAXREDIRS, kMaxRedirects) && set(CURLOPT_AUTOREFERER, 0L) &&
                     set(CURLOPT_PROTOCOLS_STR, "http,https") &&
                     set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https") &&
                     // Worker threads: no signals for name look-up time-outs.
                     set(CURLOPT_NOSIGNAL, 1L) &&
                     // Each request opens its own connection and closes it afterwards.
                     set(CURLOPT_FRESH_CONNECT, 1L) && set(CURLOPT_FORBID_REUSE, 1L) &&
                     set(CURLOPT_CONNECTTIMEOUT_MS, long(options.connect_timeout.count())) &&
                     set(CURLOPT_LOW_SPEED_LIMIT, options.low_speed_bytes) &&
                     set(CURLOPT_LOW_SPEED_TIME, long(options.low_speed_time.count())) &&
                     set(CURLOPT_TIMEOUT_MS, long(options.total_timeout.count())) &&
                     set(CURLOPT_BUFFERSIZE, long(kLargestPiece)) &&
                     set(CURLOPT_HEADERFUNCTION, on_header) && set(CURLOPT_HEADERDATA, &transfer) &&
                     set(CURLOPT_WRITEFUNCTION, on_body) && set(CURLOPT_WRITEDATA, &transfer) &&
                     (options.ca_file.empty() || set(CURLOPT_CAINFO, options.ca_file.c_str()));
  if (!ready) return {};

  // The outcome is not examined: whatever body arrived is the result, whole
  // or in part, and nothing arrived after a failure to connect or send.
  curl->easy_perform(h);
  return std::move(transfer.body);
}

}  // namespace online
