// The link labels' open on Windows: the shell's "open" action. Under wine it
// ends in xdg-open, and a logging stand-in first on PATH (XHY_LINK_LOG names
// its log) shows which address arrived, as UTF-8.
#include "online/link_opener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The log as the Windows side reaches it: a Unix path is on drive Z:.
std::string log_path() {
  const char* path = std::getenv("XHY_LINK_LOG");
  if (!path || !*path) return "";
  return path[0] == '/' ? std::string("Z:") + path : std::string(path);
}

std::vector<std::string> logged_lines() {
  std::ifstream in(log_path(), std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Waits until the log holds `count` lines; what it holds by then.
std::vector<std::string> wait_for_lines(std::size_t count) {
  const auto until = std::chrono::steady_clock::now() + 30s;
  std::vector<std::string> lines = logged_lines();
  while (lines.size() < count && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(50ms);
    lines = logged_lines();
  }
  return lines;
}

class LinkOpenerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(log_path().empty()) << "XHY_LINK_LOG names the stand-in's log";
    std::remove(log_path().c_str());
  }
};

TEST_F(LinkOpenerTest, EachPressHandsTheAddressToTheBrowser) {
  const std::string address = "http://127.0.0.1:18615/blog1.html";
  online::open_address(address);
  online::open_address(address);
  EXPECT_EQ(wait_for_lines(2), (std::vector<std::string>{address, address}));
}

// The window's texts are GBK: the address reaches the shell as the same
// characters, not as its bytes read in another code page.
TEST_F(LinkOpenerTest, GbkAddressArrivesAsTheSameCharacters) {
  // "博客" in GBK, then in UTF-8.
  online::open_address("http://127.0.0.1:18615/\xB2\xA9\xBF\xCD.html?q=1");
  EXPECT_EQ(wait_for_lines(1),
            (std::vector<std::string>{"http://127.0.0.1:18615/\xE5\x8D\x9A\xE5\xAE\xA2.html?q=1"}));
}

}  // namespace
