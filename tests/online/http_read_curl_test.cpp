// The Linux read's own cases: loading libcurl, and the proxy from the
// environment.
#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
