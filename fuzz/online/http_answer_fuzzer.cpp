// The fuzz input is the server's whole answer (status line, headers, body),
// sent by a loopback server thread of this process to one http_read and
// followed by the close. The read must not crash, must stay within its size
// cap, and must end. The second part of the input checks read_piece_size.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "online/http_read.h"

namespace {

class OneShotServer {
 public:
  OneShotServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      std::abort();
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/banner.gif";
    std::thread([this] { serve(); }).detach();  // lives as long as the fuzzer
  }
  const std::string& url() const { return url_; }
  void set_answer(std::string answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }

 private:
  void serve() {
    for (;;) {
      const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (socket < 0) continue;
      std::string request;
      char buffer[4096];
      pollfd p{socket, POLLIN, 0};
      while (request.find("\r\n\r\n") == std::string::npos && ::poll(&p, 1, 1000) > 0) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, std::size_t(n));
      }
      std::string answer;
      {
        std::lock_guard lock(mutex_);
        answer = answer_;
      }
      std::string_view rest = answer;
      while (!rest.empty()) {
        const ssize_t n = ::send(socket, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (n <= 0) break;
        rest.remove_prefix(std::size_t(n));
      }
      ::shutdown(socket, SHUT_WR);
      ::close(socket);
    }
  }

  int listener_ = -1;
  std::string url_;
  std::mutex mutex_;
  std::string answer_;
};

// A redirect could lead the read off this machine: no header of the answer
// may be called Location.
void disarm_redirects(std::string& answer) {
  std::string lower(answer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  for (std::size_t at = lower.find("location"); at != std::string::npos;
       at = lower.find("location", at + 1))
    answer[at] = 'X';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static OneShotServer server;
  std::string input(reinterpret_cast<const char*>(data), size);

  // First line: a Content-Length value for read_piece_size.
  const std::size_t newline = input.find('\n');
  const std::string length_text = input.substr(0, std::min(newline, input.size()));
  const std::size_t piece = online::read_piece_size(length_text);
  if (piece != 10240 && (piece < 2 || piece > 102400)) std::abort();

  std::string answer = input;
  disarm_redirects(answer);
  server.set_answer(answer);
  online::HttpOptions options;
  options.connect_timeout = std::chrono::seconds(2);
  options.low_speed_time = std::chrono::seconds(2);
  options.total_timeout = std::chrono::seconds(5);
  options.max_body = 4096;
  const std::string body = online::http_read(server.url(), options);
  if (body.size() > options.max_body) std::abort();
  // The body is made of bytes the server sent (decoding aside, nothing is added).
  if (body.size() > answer.size() * 2 + 16) std::abort();
  return 0;
}
