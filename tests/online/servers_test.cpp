// The HTTP read against real servers in other processes: the demo content
// server that `make run` starts, and an HTTPS server whose certificate is
// made for the test. On Linux the test starts them itself; under wine they
// run beside the test as Linux processes, started by with_servers.sh, which
// names their ports and the certificate in the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#ifndef _WIN32
#include "child_process.h"
#endif
#include "online/http_read.h"
#include "test_support/http.h"

namespace {

using namespace online_test;
using namespace std::chrono_literals;

// A file of the Linux side as this program opens it: under wine the Linux
// root is drive Z:.
std::string host_path(const std::string& path) {
#ifdef _WIN32
  return path.empty() ? path : "Z:" + path;
#else
  return path;
#endif
}

#ifdef _WIN32
std::string from_environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
#endif

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// An interpreter and a TLS handshake answer more slowly than the in-process
// server: more patience, still bounded.
online::HttpOptions patient() {
  return quick(5s);
}

class DemoServerTest : public testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    port_ = from_environment("XHY_TEST_DEMO_PORT");
#else
    ASSERT_FALSE(dir_.path().empty());
    server_.emplace(std::vector<std::string>{"python3", XHY_DEMO_SERVER, "--port", "0", "--root",
                                             XHY_DEMO_ROOT, "--port-file", dir_.file("port")});
    ASSERT_TRUE(server_->started());
    port_ = wait_for_file(dir_.file("port"), 10s);
#endif
    ASSERT_FALSE(port_.empty()) << "the demo server did not start";
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + port_ + path;
  }

#ifndef _WIN32
  TempDir dir_;
  std::optional<ChildProcess> server_;
#endif
  std::string port_;
};

TEST_F(DemoServerTest, ServesTheFourDemoFiles) {
  for (const char* name : {"banner.gif", "notice.html", "blog1.html", "blog2.html"}) {
    const std::string expected = read_file(host_path(std::string(XHY_DEMO_ROOT) + "/" + name));
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_EQ(online::http_read(url(std::string("/") + name), patient()), expected) << name;
  }
  EXPECT_EQ(online::http_read(url("/banner.gif"), patient()).substr(0, 6), "GIF89a");
}

TEST_F(DemoServerTest, ServesNothingElse) {
  for (const char* path : {"/", "/src/banner_1.svg", "/../demo_server.py", "/banner.gif/"}) {
    const std::string body = online::http_read(url(path), patient());
    EXPECT_NE(body.find("Not Found"), std::string::npos) << path;
  }
}

#ifndef _WIN32
TEST_F(DemoServerTest, EndsOnSigterm) {
  server_->terminate();
  const auto status = server_->wait_exit(5s);
  ASSERT_TRUE(status.has_value()) << "still running 5 s after SIGTERM";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}
#endif

// An HTTPS server on 127.0.0.1 with a self-signed certificate for that
// address, made by the test.
class HttpsTest : public testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    port_ = from_environment("XHY_TEST_TLS_PORT");
    cert_ = host_path(from_environment("XHY_TEST_TLS_CERT"));
#else
    ASSERT_FALSE(dir_.path().empty());
    cert_ = dir_.file("cert.pem");
    const std::string make_cert =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
        " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
        " -keyout '" +
        dir_.file("key.pem") + "' -out '" + dir_.file("cert.pem") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make_cert.c_str()), 0) << "openssl could not make a certificate";
    server_.emplace(std::vector<std::string>{
        "python3", XHY_TLS_SERVER, "--cert", dir_.file("cert.pem"), "--key", dir_.file("key.pem"),
        "--port-file", dir_.file("port"), "--body", "tls banner", "--lifetime", "60"});
    ASSERT_TRUE(server_->started());
    port_ = wait_for_file(dir_.file("port"), 10s);
#endif
    ASSERT_FALSE(port_.empty()) << "the TLS server did not start";
  }

#ifndef _WIN32
  TempDir dir_;
  std::optional<ChildProcess> server_;
#endif
  std::string port_;
  std::string cert_;  // the server's certificate, as this program opens it
};

TEST_F(HttpsTest, TrustedCertificateIsRead) {
  online::HttpOptions options = patient();
  options.ca_file = cert_;
  EXPECT_EQ(online::http_read("https://127.0.0.1:" + port_ + "/banner.gif", options), "tls banner");
}

TEST_F(HttpsTest, CertificateOutsideTheSystemStoreIsRefused) {
  EXPECT_EQ(online::http_read("https://127.0.0.1:" + port_ + "/banner.gif", patient()), "");
}

TEST_F(HttpsTest, CertificateForAnotherNameIsRefused) {
  online::HttpOptions options = patient();
  options.ca_file = cert_;
  // Same server, reached by a name the certificate does not carry.
  EXPECT_EQ(online::http_read("https://localhost:" + port_ + "/banner.gif", options), "");
}

}  // namespace
