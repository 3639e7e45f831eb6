// The Windows read takes its proxy from the user's system settings, once,
// at the first request of the process: each test runs in a process of its
// own, while no other test runs, since it changes those settings for a
// moment.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "loopback_server.h"
#include "online/http_read.h"
#include "test_support/http.h"

namespace {

using namespace online_test;

constexpr wchar_t kConnections[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
constexpr wchar_t kSettings[] = L"DefaultConnectionSettings";

// The user's connection settings as the system stores them: a version, a
// counter, the flags (1 direct, 2 named proxy, 4 proxy script), then the
// proxy, the bypass list and the script address, each a length and its
// bytes.
std::vector<BYTE> connection_settings(DWORD flags, const std::string& proxy,
                                      const std::string& script) {
  std::vector<BYTE> blob;
  auto word = [&](DWORD value) {
    for (int i = 0; i < 4; ++i) blob.push_back(BYTE(value >> (8 * i)));
  };
  auto text = [&](const std::string& value) {
    word(DWORD(value.size()));
    blob.insert(blob.end(), value.begin(), value.end());
  };
  word(0x46);
  word(1);
  word(flags);
  text(proxy);
  text("");
  text(script);
  blob.resize(blob.size() + 32, 0);
  return blob;
}

// Sets the user's settings and puts back what was there (or nothing).
class SystemProxySettings {
 public:
  SystemProxySettings() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kConnections, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    DWORD size = 0;
    if (RegQueryValueExW(key, kSettings, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      std::vector<BYTE> value(size);
      if (RegQueryValueExW(key, kSettings, nullptr, nullptr, value.data(), &size) == ERROR_SUCCESS)
        saved_ = value;
    }
    RegCloseKey(key);
  }
  ~SystemProxySettings() { restore(); }

  bool name(const std::string& proxy) {
    const std::vector<BYTE> blob = connection_settings(0x01 | 0x02, proxy, "");
    return write(&blob);
  }
  bool use_script(const std::string& address) {
    const std::vector<BYTE> blob = connection_settings(0x01 | 0x04, "", address);
    return write(&blob);
  }
  bool restore() { return write(saved_ ? &*saved_ : nullptr); }

 private:
  static bool write(const std::vector<BYTE>* value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kConnections, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
      return false;
    }
    const LONG result =
        value ? RegSetValueExW(key, kSettings, 0, REG_BINARY, value->data(), DWORD(value->size()))
              : RegDeleteValueW(key, kSettings);
    RegCloseKey(key);
    return result == ERROR_SUCCESS || (!value && result == ERROR_FILE_NOT_FOUND);
  }

  std::optional<std::vector<BYTE>> saved_;
};

// The target is another loopback address where nothing listens, so a
// request that ignored the proxy would fail.
TEST(HttpSystemProxy, NamedProxyCarriesEveryRequestOfTheProcess) {
  LoopbackServer proxy;
  const std::string target = "http://127.0.0.2:9/banner.gif";
  proxy.route(target, ok(kGif));
  std::string first;
  {
    SystemProxySettings settings;
    ASSERT_TRUE(settings.name("127.0.0.1:" + std::to_string(proxy.port())));
    first = online::http_read(target, quick());
    ASSERT_TRUE(settings.restore());
  }
  EXPECT_EQ(first, kGif);
  // Taken once, at the first request: later reads still go through it.
  EXPECT_EQ(online::http_read(target, quick()), kGif);
  const auto requests = proxy.requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const Request& r : requests) {
    EXPECT_EQ(r.raw.substr(0, r.raw.find("\r\n")), "GET " + target + " HTTP/1.0");
  }
}

// A proxy script (served by the proxy itself here) names the proxy for
// each address.
TEST(HttpSystemProxy, ScriptNamesTheProxyForEachAddress) {
  LoopbackServer proxy;
  const std::string target = "http://127.0.0.2:9/banner.gif";
  const std::string script =
      "function FindProxyForURL(url, host) {\n"
      "  if (host == \"127.0.0.2\") return \"PROXY 127.0.0.1:" +
      std::to_string(proxy.port()) +
      "\";\n"
      "  return \"DIRECT\";\n"
      "}\n";
  proxy.route("/proxy.pac", answer("200 OK", script, true,
                                   "Content-Type: application/x-ns-proxy-autoconfig\r\n"));
  proxy.route(target, ok(kGif));
  std::string first;
  {
    SystemProxySettings settings;
    ASSERT_TRUE(settings.use_script(proxy.url("/proxy.pac")));
    first = online::http_read(target, quick());
    ASSERT_TRUE(settings.restore());
  }
  EXPECT_EQ(first, kGif);
  const auto requests = proxy.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().raw.substr(0, requests.back().raw.find("\r\n")),
            "GET " + target + " HTTP/1.0");
}

// The environment's proxy variables are Linux's way; on Windows they name
// nothing.
TEST(HttpSystemProxy, EnvironmentNamesNoProxy) {
  LoopbackServer proxy;
  LoopbackServer server;
  server.route("/banner.gif", ok(kGif));
  const std::string target = server.url("/banner.gif");
  proxy.route(target, ok("through the proxy"));
  ASSERT_EQ(_putenv_s("http_proxy", proxy.url("").c_str()), 0);
  const std::string body = online::http_read(target, quick());
  _putenv_s("http_proxy", "");
  EXPECT_EQ(body, kGif);
  EXPECT_EQ(proxy.request_count(), 0u);
  EXPECT_EQ(server.request_count(), 1u);
}

}  // namespace
