/*
 * Builds short HTTP limits and a refused address for the online tests.
 */
#include "test_support/http.h"

#include "loopback_server.h"

namespace online_test {

online::HttpOptions quick(std::chrono::seconds patience) {
  online::HttpOptions options;
  options.connect_timeout = 2 * patience;
  options.low_speed_time = patience;
  options.total_timeout = 10 * patience;
  options.max_body = 1 << 20;
  return options;
}

std::string refused_url(std::string_view path) {
  int port = 0;
  {
    // Leaving the block destroys the server, so its listener is closed before the address is
    // returned.
    LoopbackServer gone(std::chrono::seconds(1));
    port = gone.port();
  }
  return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

}  // namespace online_test
