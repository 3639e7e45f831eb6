// The Linux read's own cases: loading libcurl, and the proxy from the
// environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "loopback_server.h"
#include "online/curl_library.h"
#include "online/http_read.h"
#include "test_support/http.h"

namespace {

using namespace online_test;
using online::http_read;

// libcurl is opened by name at the first request. A library that is
// missing, not a library, not libcurl, or fails its set-up loads as none,
// and a read through none is a failed request: "" and nothing sent.
struct LibraryCase {
  const char* rule;
  const char* file_name;
  bool loads;
};

class CurlLibraryTest : public testing::TestWithParam<LibraryCase> {};

TEST_P(CurlLibraryTest, ReadsOnlyThroughAWorkingLibcurl) {
  const LibraryCase& c = GetParam();
  const online::CurlLibraryPtr library = online::load_curl_library(c.file_name);
  EXPECT_EQ(library != nullptr, c.loads);
  LoopbackServer server;
  server.route("/banner.gif", ok(kGif));
  EXPECT_EQ(http_read(library.get(), server.url("/banner.gif"), quick()), c.loads ? kGif : "");
  EXPECT_EQ(server.request_count(), c.loads ? 1u : 0u);
}

const LibraryCase kLibraryCases[] = {
    {"the_systems_libcurl", "libcurl.so.4", true},
    {"missing_file", "libxhy-missing.so.4", false},
    {"not_a_library", "/dev/null", false},
    {"library_without_the_functions", "libz.so.1", false},
    {"functions_present_but_set_up_fails", XHY_FAILING_CURL, false},
};

INSTANTIATE_TEST_SUITE_P(Libraries, CurlLibraryTest, testing::ValuesIn(kLibraryCases),
                         [](const auto& info) { return std::string(info.param.rule); });

// The proxy comes from the environment and from nowhere else. The target
// is another loopback address where nothing listens, so a request that
// ignored the proxy would fail.
TEST(HttpProxy, ProxyFromTheEnvironmentCarriesTheRequest) {
  LoopbackServer proxy;
  const std::string target = "http://127.0.0.2:9/banner.gif";
  proxy.route(target, ok(kGif));
  ASSERT_EQ(setenv("http_proxy", proxy.url("").c_str(), 1), 0);
  const std::string body = http_read(target, quick());
  unsetenv("http_proxy");
  EXPECT_EQ(body, kGif);
  const auto requests = proxy.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].raw.substr(0, requests[0].raw.find("\r\n")), "GET " + target + " HTTP/1.0");
}

// The proxy variables cleared for a test's time, and put back after it.
class WithoutProxyVariables {
 public:
  WithoutProxyVariables() {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
  }
  ~WithoutProxyVariables() {
    for (const auto& [name, v] : saved_)
      if (v) setenv(name, v->c_str(), 1);
  }

 private:
  static constexpr const char* kNames[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                           "HTTPS_PROXY", "all_proxy",  "ALL_PROXY"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Once its variable is gone, a proxy that carried the previous read carries
// no more: nothing keeps it from one request to the next.
TEST(HttpProxy, NoProxyWithoutTheEnvironment) {
  const WithoutProxyVariables clean;
  LoopbackServer proxy, server;
  const std::string elsewhere = "http://127.0.0.2:9/banner.gif";
  server.route("/banner.gif", ok(kGif));
  proxy.route(elsewhere, ok(kGif));
  proxy.route(server.url("/banner.gif"), ok("by the proxy"));
  ASSERT_EQ(setenv("http_proxy", proxy.url("").c_str(), 1), 0);
  ASSERT_EQ(http_read(elsewhere, quick()), kGif);
  ASSERT_EQ(unsetenv("http_proxy"), 0);

  EXPECT_EQ(http_read(server.url("/banner.gif"), quick()), kGif);
  const auto direct = server.requests();
  ASSERT_EQ(direct.size(), 1u);
  EXPECT_EQ(direct[0].target, "/banner.gif");  // the origin form: no proxy's request
  EXPECT_EQ(proxy.requests().size(), 1u);
}

}  // namespace
