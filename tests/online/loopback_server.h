// An HTTP server for the tests: 127.0.0.1 only, port chosen by the system,
// one thread per connection, every request recorded. Each path answers as
// it is told, well or badly. It stops by itself after its lifetime, and its
// destructor ends and joins every thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace online_test {

using std::chrono::milliseconds;

// What a path answers.
struct Answer {
  enum class Kind {
    kWhole,     // head then body, then close
    kDrop,      // head then the first `sent` bytes of body, then close
    kEndless,   // head then body bytes until the client goes away
    kNever,     // read the request, never answer, wait for the client to go
    kDrip,      // head then one byte of body every `pace`
    kKeepOpen,  // head then body, then wait for the client to close first
    kHangUp,    // read the request, close without a byte
  };
  Kind kind = Kind::kWhole;
  std::string head;  // status line and headers, ending in an empty line
  std::string body;
  std::size_t sent = 0;
  milliseconds delay{0};  // before anything is sent
  milliseconds pace{0};
};

// "HTTP/1.0 <status>\r\n" + headers (each "Name: value\r\n"), with
// "Content-Length" added when `with_length`.
Answer answer(std::string_view status, std::string body, bool with_length = true,
              std::string_view headers = "");
Answer ok(std::string body, bool with_length = true);
Answer not_found_html(std::string html);
Answer redirect(std::string_view location);
Answer drop_mid_body(std::string body, std::size_t sent);
Answer endless();
Answer never();
Answer drip(std::string body, milliseconds pace);
Answer keep_open(std::string body);
Answer hang_up();
Answer slow(Answer answer, milliseconds delay);

struct Request {
  std::string raw;     // request line and headers, as received
  std::string target;  // second word of the request line
  int connection = 0;  // a new number for every accepted connection
  // When its head had been read.
  std::chrono::steady_clock::time_point arrived;
};

// A record of events from several threads, in the order they happened.
class EventLog {
 public:
  void add(std::string event);
  std::vector<std::string> events() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
};

class LoopbackServer {
 public:
  // `port` 0 lets the system choose a free one.
  explicit LoopbackServer(std::chrono::seconds lifetime = std::chrono::seconds(60),
                          EventLog* log = nullptr, int port = 0);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string url(std::string_view target) const;

  // The answer to the n-th request (from 0) for `target`; unknown targets
  // get 404 with an empty body.
  void route(std::string target, std::function<Answer(int n)> answers);
  void route(std::string target, Answer fixed);

  std::vector<Request> requests() const;
  std::size_t request_count() const;
  // Off: requests are counted but not kept (long soaks).
  void keep_requests(bool keep);
  // Connections whose client closed its end once the answer was sent.
  int clients_closed() const { return clients_closed_.load(); }
  // Waits until `count` requests have arrived; false when `timeout` passes.
  bool wait_for_requests(std::size_t count, milliseconds timeout) const;

 private:
  void accept_loop();
  void serve(int socket, int connection);
  bool stopping() const;

  const std::chrono::steady_clock::time_point deadline_;
  EventLog* const log_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> clients_closed_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::map<std::string, std::function<Answer(int)>> routes_;
  std::map<std::string, int> served_;
  std::vector<Request> requests_;
  std::size_t request_count_ = 0;
  bool keep_requests_ = true;
  struct Connection {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  std::list<Connection> connections_;  // touched by the acceptor only
  std::thread acceptor_;
};

// A port on 127.0.0.1 that listens but never accepts, with its queue of
// waiting connections already full: a connection to it is never made, the
// client waits for its connect time-out.
class FullListener {
 public:
  FullListener();
  ~FullListener();
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;

  std::string url(std::string_view target) const;

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;  // connections of its own that fill the queue
};

}  // namespace online_test
