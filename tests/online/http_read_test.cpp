#include "online/http_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "fixtures.h"
#include "loopback_server.h"
#include "test_support/http.h"

namespace {

using namespace online_test;
using namespace std::chrono_literals;
using online::http_read;
using online::HttpOptions;

constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// The request that every read sends, byte for byte.
std::string expected_request(std::string_view target, int port) {
  return "GET " + std::string(target) + " HTTP/1.0\r\n" +
         "Host: 127.0.0.1:" + std::to_string(port) + "\r\n" + "User-Agent: " + kUserAgent + "\r\n" +
         "Accept: */*\r\n"
         "Pragma: no-cache\r\n"
         "Cache-Control: no-cache\r\n"
         "\r\n";
}

// The request line and the header lines of a request, the headers sorted.
std::vector<std::string> line_and_header_set(const std::string& raw) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t end = raw.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(raw.substr(at) + "<no CRLF>");
      break;
    }
    lines.push_back(raw.substr(at, end - at));
    at = end + 2;
  }
  if (lines.size() > 1) std::sort(lines.begin() + 1, lines.end());
  return lines;
}

#ifdef _WIN32
// WinHTTP fixes its own order of the headers (the given ones, then
// User-Agent, then Host): the request line is compared byte for byte, the
// headers as a set (each line byte for byte, none missing, none added).
constexpr bool kHeaderOrderIsTheLibrarys = true;
#else
constexpr bool kHeaderOrderIsTheLibrarys = false;
#endif

testing::AssertionResult is_request_form(const std::string& raw, const std::string& expected) {
  if (raw == expected) return testing::AssertionSuccess();
  if (kHeaderOrderIsTheLibrarys && raw.size() == expected.size() &&
      raw.substr(raw.size() - 4) == "\r\n\r\n" &&
      line_and_header_set(raw) == line_and_header_set(expected)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "sent:\n" << raw << "expected:\n" << expected;
}

testing::AssertionResult is_request_form(const std::string& raw, std::string_view target,
                                         int port) {
  return is_request_form(raw, expected_request(target, port));
}

TEST(HttpRequestForm, IsExactlyTheFixedForm) {
  LoopbackServer server;
  server.route("/banner.gif", ok(kGif));
  ASSERT_EQ(http_read(server.url("/banner.gif")), kGif);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(is_request_form(requests[0].raw, "/banner.gif", server.port()));
}

// The comparison above may not let a wrong request through.
TEST(HttpRequestForm, ComparisonCatchesEveryDeviation) {
  const std::string good = expected_request("/a", 80);
  ASSERT_TRUE(is_request_form(good, "/a", 80));
  auto replaced = [&](std::string_view from, std::string_view to) {
    std::string raw = good;
    raw.replace(raw.find(from), from.size(), to);
    return raw;
  };
  const std::string wrong[] = {
      replaced("GET /a HTTP/1.0", "GET /a HTTP/1.1"),
      replaced("Accept: */*\r\n", ""),
      replaced("Accept: */*\r\n", "Accept: */*\r\nConnection: Keep-Alive\r\n"),
      replaced("Accept: */*\r\n", "Accept: */*\r\nReferer: http://x/\r\n"),
      replaced("Pragma: no-cache", "Pragma: no-cachf"),
      replaced("\r\n\r\n", "\r\n"),
  };
  for (const std::string& raw : wrong) EXPECT_FALSE(is_request_form(raw, "/a", 80)) << raw;
}

TEST(HttpRequestForm, RedirectIsFollowedWithTheSameFormAndNoReferrer) {
  LoopbackServer server;
  server.route("/old", redirect(server.url("/new")));
  server.route("/new", ok(kGif));
  EXPECT_EQ(http_read(server.url("/old")), kGif);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(is_request_form(requests[0].raw, "/old", server.port()));
  EXPECT_TRUE(is_request_form(requests[1].raw, "/new", server.port()));
}

TEST(HttpRequestForm, EveryRequestOpensAndClosesItsOwnConnection) {
  LoopbackServer server;
  // The server leaves the connection open: the client must close it itself
  // once the body is in, without waiting for any time-out.
  server.route("/banner.gif", keep_open(kGif));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(http_read(server.url("/banner.gif"), quick()), kGif);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[0].connection, requests[1].connection);
  EXPECT_NE(requests[1].connection, requests[2].connection);
  for (int i = 0; i < 100 && server.clients_closed() < 3; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(server.clients_closed(), 3);
}

// Credentials in the address go out with the first request, in the request
// form's header set.
TEST(HttpRequestForm, CredentialsGoOutAsBasicAuthorization) {
  LoopbackServer server;
  server.route("/banner.gif", ok(kGif));
  const std::string address = "http://u%41:p%3Aq@" + server.url("/banner.gif").substr(7);
  EXPECT_EQ(http_read(address, quick()), kGif);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  std::string expected = expected_request("/banner.gif", server.port());
  const std::size_t after_host = expected.find("\r\n", expected.find("Host:")) + 2;
  expected.insert(after_host, "Authorization: Basic dUE6cDpx\r\n");
  EXPECT_TRUE(is_request_form(requests[0].raw, expected));
}

// An answer that any cache would keep for an hour is still fetched anew.
TEST(HttpRequestForm, CacheableAnswerIsFetchedEveryTime) {
  LoopbackServer server;
  server.route("/banner.gif", answer("200 OK", kGif, true,
                                     "Cache-Control: public, max-age=3600\r\n"
                                     "Last-Modified: Mon, 01 Jan 2024 00:00:00 GMT\r\n"
                                     "ETag: \"banner\"\r\n"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(http_read(server.url("/banner.gif"), quick()), kGif);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const Request& r : requests)
    EXPECT_TRUE(is_request_form(r.raw, "/banner.gif", server.port()));
}

struct TargetCase {
  const char* rule;
  const char* address_target;  // what follows host:port in the address
  const char* sent_target;     // what the request line must carry
};

class HttpAddressTest : public testing::TestWithParam<TargetCase> {};

TEST_P(HttpAddressTest, TargetIsSentAsWritten) {
  const TargetCase& c = GetParam();
  LoopbackServer server;
  server.route(c.sent_target, ok("found"));
  EXPECT_EQ(http_read(server.url(c.address_target)), "found");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(is_request_form(requests[0].raw, c.sent_target, server.port()));
}

const TargetCase kTargetCases[] = {
    {"escapes_stay_as_written", "/a%20b/%7Euser/%2f", "/a%20b/%7Euser/%2f"},
    {"dot_segments_are_not_removed", "/img/../banner.gif", "/img/../banner.gif"},
    {"query_is_sent_unchanged", "/n.asp?id=1&t=%2F&x", "/n.asp?id=1&t=%2F&x"},
    {"fragment_is_not_sent", "/notice.html#top", "/notice.html"},
    {"fragment_after_query_is_not_sent", "/n?a=1#b", "/n?a=1"},
    {"reserved_characters_stay", "/a;b=c/d,e!$'()*+:@~", "/a;b=c/d,e!$'()*+:@~"},
    // Bytes that may not appear in a request line at all are the one
    // exception: they go out percent-encoded rather than break the request.
    {"space_and_8bit_bytes_are_encoded", "/a b/\xB9\xFA", "/a%20b/%b9%fa"},
    {"space_and_8bit_bytes_in_the_query_too", "/n?t=\xD6\xD0&u=a b", "/n?t=%d6%d0&u=a%20b"},
    {"no_path_is_a_slash", "", "/"},
    {"query_without_path", "?id=7", "/?id=7"},
};

INSTANTIATE_TEST_SUITE_P(Rules, HttpAddressTest, testing::ValuesIn(kTargetCases),
                         [](const auto& info) { return std::string(info.param.rule); });

struct AnswerCase {
  const char* rule;
  Answer answer;
  std::string expected;
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
  *out << c.rule;
}

class HttpAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(HttpAnswerTest, ResultIsTheBodyThatArrived) {
  const AnswerCase& c = GetParam();
  LoopbackServer server;
  server.route("/banner.gif", c.answer);
  EXPECT_TRUE(same_bytes(http_read(server.url("/banner.gif"), quick()), c.expected));
  EXPECT_EQ(server.request_count(), 1u);
}

const std::string kLarge = patterned(250'000);

const AnswerCase kAnswerCases[] = {
    {"good_gif_is_read_whole", ok(kGif), kGif},
    {"status_is_not_examined_404_body_is_the_result", not_found_html(kNotFoundHtml), kNotFoundHtml},
    {"server_error_body_is_the_result", answer("500 Internal Server Error", "oops"), "oops"},
    {"empty_200_gives_empty", ok(""), ""},
    {"no_content_length_is_read_to_the_close", ok(kLarge, false), kLarge},
    {"body_over_102400_is_read_whole", ok(kLarge), kLarge},
    {"content_length_of_zero_ends_the_body",
     answer("200 OK", "abc", false, "Content-Length: 0\r\n"), ""},
    {"drop_mid_body_keeps_what_arrived", drop_mid_body(kLarge, 150'000), kLarge.substr(0, 150'000)},
    {"answer_slower_than_a_tick_but_within_the_low_speed_time_is_read", slow(ok(kGif), 700ms),
     kGif},
    {"drip_above_the_low_speed_limit_is_read_whole", drip("drip", 300ms), "drip"},
    {"never_answering_ends_empty_after_the_low_speed_time", never(), ""},
    {"body_that_stalls_ends_after_the_low_speed_time", drip("ab", 3s), ""},
    {"endless_body_stops_at_the_size_cap", endless(), std::string(1 << 20, 'x')},
};

INSTANTIATE_TEST_SUITE_P(Rules, HttpAnswerTest, testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.rule); });

TEST(HttpRead, EmptyAddressSendsNothing) {
  LoopbackServer server;
  EXPECT_EQ(http_read(""), "");
  EXPECT_FALSE(server.wait_for_requests(1, 200ms));
}

TEST(HttpRead, FailuresGiveEmpty) {
  EXPECT_EQ(http_read(refused_url("/banner.gif"), quick()), "") << "connection refused";
  EXPECT_EQ(http_read("http://", quick()), "") << "no host";
  EXPECT_EQ(http_read("not an address at all", quick()), "") << "no scheme, no host";
  EXPECT_EQ(http_read("file:///etc/hostname", quick()), "") << "only http and https";
}

TEST(HttpRead, ControlByteInTheAddressSendsNothing) {
  LoopbackServer server;
  for (const char* target : {"/a\tb", "/a\x01", "/a?\x7f", "/a#\x1f"}) {
    EXPECT_EQ(http_read(server.url(target), quick()), "") << target;
  }
  EXPECT_EQ(server.request_count(), 0u);
}

TEST(HttpRead, RelativeRedirectsAreFollowed) {
  LoopbackServer server;
  server.route("/dir/a", redirect("b?x=1"));
  server.route("/dir/b?x=1", redirect("/top"));
  server.route("/top", redirect("?q"));
  server.route("/top?q", redirect("//127.0.0.1:" + std::to_string(server.port()) + "/end"));
  server.route("/end", ok(kGif));
  EXPECT_EQ(http_read(server.url("/dir/a"), quick()), kGif);
  EXPECT_EQ(server.request_count(), 5u);
}

// A connection that is never made ends at the connect time-out, long before
// the low-speed time would end it.
TEST(HttpRead, ConnectionThatIsNeverMadeEndsAtTheConnectTimeout) {
  FullListener full;
  HttpOptions options = quick(std::chrono::seconds(20));
  options.connect_timeout = 500ms;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(http_read(full.url("/banner.gif"), options), "");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 400ms) << "ended before the time-out: the listener took the connection";
  EXPECT_LT(took, 10s);
}

// A Location is bytes, escaped as an address is.
TEST(HttpRead, RedirectToAGbkPathKeepsItsBytes) {
  LoopbackServer server;
  server.route("/old", redirect("/\xB9\xFA \x80\xFF.gif"));
  server.route("/%b9%fa%20%80%ff.gif", ok(kGif));
  EXPECT_EQ(http_read(server.url("/old"), quick()), kGif);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].target, "/%b9%fa%20%80%ff.gif");
}

TEST(HttpRead, RedirectLoopEnds) {
  LoopbackServer server;
  server.route("/a", redirect("/b"));
  server.route("/b", redirect("/a"));
  EXPECT_EQ(http_read(server.url("/a"), quick()), "");
  EXPECT_EQ(server.request_count(), 11u) << "the first request and ten redirects";
}

TEST(HttpRead, RedirectToAnotherSchemeIsRefused) {
  LoopbackServer server;
  server.route("/banner.gif", redirect("file:///etc/hostname"));
  EXPECT_EQ(http_read(server.url("/banner.gif"), quick()), "");
}

TEST(HttpRead, TotalTimeLimitKeepsWhatArrived) {
  LoopbackServer server;
  // 3 bytes a second passes the low-speed check but never ends in time.
  server.route("/banner.gif", drip(std::string(100, 'd'), 330ms));
  HttpOptions options = quick();
  options.total_timeout = 1500ms;
  const std::string body = http_read(server.url("/banner.gif"), options);
  EXPECT_GE(body.size(), 2u);
  EXPECT_LT(body.size(), 100u);
  EXPECT_EQ(body, std::string(body.size(), 'd'));
}

// Bytes keep coming, but fewer a second than the rule asks for.
TEST(HttpRead, BodyBelowTheLowSpeedRateEnds) {
  LoopbackServer server;
  server.route("/banner.gif", drip(std::string(100, 'd'), 100ms));
  HttpOptions options = quick();
  options.low_speed_bytes = 50;
  const auto start = std::chrono::steady_clock::now();
  const std::string body = http_read(server.url("/banner.gif"), options);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "the drip itself takes 10 s";
  EXPECT_GE(body.size(), 1u);
  EXPECT_LT(body.size(), 50u);
  EXPECT_EQ(body, std::string(body.size(), 'd'));
}

TEST(HttpRead, SizeCapStopsAKnownLengthBodyToo) {
  LoopbackServer server;
  const std::string big = patterned(300'000);
  server.route("/banner.gif", ok(big));
  HttpOptions options = quick();
  options.max_body = 100'000;
  EXPECT_TRUE(same_bytes(http_read(server.url("/banner.gif"), options), big.substr(0, 100'000)));
}

// The limits that the program reads with, seen from outside: the size limit
// is the default one, only the time limits are cut so that a fault cannot
// hang the test.
TEST(HttpProductLimits, BodyStopsAtExactly32MiB) {
  constexpr std::size_t k32MiB = std::size_t{32} << 20;
  const std::string body = patterned(k32MiB + 1);
  const std::string capped = body.substr(0, k32MiB);
  LoopbackServer server;
  server.route("/exact", ok(capped));
  server.route("/one_more", ok(body));
  server.route("/endless", endless());
  HttpOptions product;
  product.low_speed_time = 5s;
  product.total_timeout = 60s;
  EXPECT_TRUE(same_bytes(http_read(server.url("/exact"), product), capped)) << "the limit itself";
  EXPECT_TRUE(same_bytes(http_read(server.url("/one_more"), product), capped)) << "one byte over";
  EXPECT_TRUE(same_bytes(http_read(server.url("/endless"), product), std::string(k32MiB, 'x')));
}

// Past the tests' own one-second patience, well within the program's.
TEST(HttpProductLimits, ServerSilentForSecondsIsWaitedFor) {
  LoopbackServer server;
  server.route("/banner.gif", slow(ok(kGif), 2500ms));
  EXPECT_EQ(http_read(server.url("/banner.gif")), kGif);
}

struct PieceCase {
  const char* rule;
  const char* content_length;
  std::size_t piece;
};

class ReadPieceSizeTest : public testing::TestWithParam<PieceCase> {};

TEST_P(ReadPieceSizeTest, FollowsContentLength) {
  EXPECT_EQ(online::read_piece_size(GetParam().content_length), GetParam().piece);
}

const PieceCase kPieceCases[] = {
    {"length_plus_one", "5", 6},
    {"one_below_the_largest", "102398", 102399},
    {"reaches_the_largest", "102399", 102400},
    {"capped_at_102400", "102400", 102400},
    {"far_above_is_capped", "999999999", 102400},
    {"too_large_for_any_integer_is_capped", "99999999999999999999999", 102400},
    {"zero_is_not_positive", "0", 10240},
    {"negative_is_not_positive", "-3", 10240},
    {"missing", "", 10240},
    {"trailing_junk_is_not_a_number", "12abc", 10240},
    {"words_are_not_a_number", "many", 10240},
};

INSTANTIATE_TEST_SUITE_P(Rules, ReadPieceSizeTest, testing::ValuesIn(kPieceCases),
                         [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
