/*
 * Serves canned HTTP/1.0 answers to clients in the test process, and offers a listener whose queue
 * is stuffed. The builder functions only fill in an Answer; serve() later acts on its kind. An
 * acceptor thread gives each connection its own thread, which reads the request head, picks the
 * answer under mutex_, sends it and closes the socket. Readiness is polled in 50 ms steps, so
 * these loops keep looking at the stop flag and the deadline. Shutdown joins the acceptor first,
 * then the connection threads.
 */
#include "loopback_server.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <stdexcept>

namespace online_test {
namespace {

constexpr std::size_t kMaxRequest = 64 * 1024;

// The few socket calls that differ between Winsock and POSIX.
#ifdef _WIN32
using socklen_t = int;
// Winsock raises no SIGPIPE, so send needs no flag here.
constexpr int kNoSignal = 0;

void close_socket(int socket) {
  ::closesocket(SOCKET(socket));
}

int accept_socket(int listener) {
  const SOCKET s = ::accept(SOCKET(listener), nullptr, nullptr);
  return s == INVALID_SOCKET ? -1 : int(s);
}

int open_socket() {
  // Winsock is started once for the process and never stopped: servers come
  // and go through a whole test run.
  static const bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  // A failed start is remembered too: later calls return -1 without trying again.
  if (!started) return -1;
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  return s == INVALID_SOCKET ? -1 : int(s);
}

bool ready(int socket, short events) {
  WSAPOLLFD p{SOCKET(socket), events, 0};
  return ::WSAPoll(&p, 1, 50) > 0;
}

void set_nonblocking(int socket) {
  u_long on = 1;
  ::ioctlsocket(SOCKET(socket), FIONBIO, &on);
}
#else
// Without this flag, sending to a client that has gone would raise SIGPIPE, which by default ends
// the whole test process.
constexpr int kNoSignal = MSG_NOSIGNAL;

void close_socket(int socket) {
  ::close(socket);
}

int accept_socket(int listener) {
  return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

int open_socket() {
  return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

// Waits up to 50 ms for `events` on `socket`; true when they are there.
bool ready(int socket, short events) {
  pollfd p{socket, events, 0};
  // A time-out (0) and a failed poll (-1) both give false. Hang-up and error give true although
  // not asked for, so the following recv or send has to report them.
  return ::poll(&p, 1, 50) > 0;
}

void set_nonblocking(int socket) {
  ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
}
#endif

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(std::uint16_t(port));
  return address;
}

}  // namespace

// For example, answer("404 Not Found", "") has the head "HTTP/1.0 404 Not Found\r\nContent-Length:
// 0\r\n\r\n". Without a length, the client learns where the body ends only from the close.
Answer answer(std::string_view status, std::string body, bool with_length,
              std::string_view headers) {
  Answer a;
  a.head = "HTTP/1.0 " + std::string(status) + "\r\n" + std::string(headers);
  // The size has to be read before the body is moved away below.
  if (with_length) a.head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  a.head += "\r\n";
  a.body = std::move(body);
  return a;
}

Answer ok(std::string body, bool with_length) {
  return answer("200 OK", std::move(body), with_length, "Content-Type: image/gif\r\n");
}

Answer not_found_html(std::string html) {
  return answer("404 Not Found", std::move(html), true, "Content-Type: text/html\r\n");
}

Answer redirect(std::string_view location) {
  return answer("302 Found", "moved", true, "Location: " + std::string(location) + "\r\n");
}

// The head still announces the full body: ten bytes with `sent` 4 give "Content-Length: 10" and
// four bytes. A `sent` beyond the body sends all of it.
Answer drop_mid_body(std::string body, std::size_t sent) {
  Answer a = ok(std::move(body));
  a.kind = Answer::Kind::kDrop;
  a.sent = sent;
  return a;
}

// No length is announced, and serve() sends this 64 KiB block over and over.
Answer endless() {
  Answer a = ok(std::string(64 * 1024, 'x'), false);
  a.kind = Answer::Kind::kEndless;
  return a;
}

Answer never() {
  Answer a;
  a.kind = Answer::Kind::kNever;
  return a;
}

Answer drip(std::string body, milliseconds pace) {
  Answer a = ok(std::move(body));
  a.kind = Answer::Kind::kDrip;
  a.pace = pace;
  return a;
}

Answer keep_open(std::string body) {
  Answer a = ok(std::move(body));
  a.kind = Answer::Kind::kKeepOpen;
  return a;
}

Answer hang_up() {
  Answer a;
  a.kind = Answer::Kind::kHangUp;
  return a;
}

// Wraps what another builder made, as in slow(ok("x"), milliseconds(200)); a delay set earlier is
// replaced.
Answer slow(Answer a, milliseconds delay) {
  a.delay = delay;
  return a;
}

void EventLog::add(std::string event) {
  std::lock_guard lock(mutex_);
  events_.push_back(std::move(event));
}

std::vector<std::string> EventLog::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

LoopbackServer::LoopbackServer(std::chrono::seconds lifetime, EventLog* log, int port)
    : deadline_(std::chrono::steady_clock::now() + lifetime), log_(log) {
  listener_ = open_socket();
  sockaddr_in address = loopback(port);
  socklen_t length = sizeof address;
  const int yes = 1;
  if (listener_ >= 0) {
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes),
                 sizeof yes);
  }
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 64) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The destructor does not run when the constructor throws, so the socket must be closed here.
    if (listener_ >= 0) close_socket(listener_);
    throw std::runtime_error("loopback server: cannot listen on 127.0.0.1:" + std::to_string(port));
  }
  // getsockname has put the real port into `address`, which matters when 0 was asked for.
  port_ = ntohs(address.sin_port);
  // Started last, because the new thread uses listener_ at once.
  acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackServer::~LoopbackServer() {
  stop_ = true;
  acceptor_.join();
  // The acceptor has ended, so the list no longer grows.
  for (Connection& c : connections_) c.thread.join();
  // Closed only after the join, so the acceptor never polls a closed socket.
  close_socket(listener_);
}

std::string LoopbackServer::url(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

// Replaces an earlier route for the same target but leaves its count in served_: after two routed
// requests, the new function is first called with 2.
void LoopbackServer::route(std::string target, std::function<Answer(int)> answers) {
  std::lock_guard lock(mutex_);
  routes_[std::move(target)] = std::move(answers);
}

void LoopbackServer::route(std::string target, Answer fixed) {
  route(std::move(target), [fixed](int) { return fixed; });
}

std::vector<Request> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t LoopbackServer::request_count() const {
  std::lock_guard lock(mutex_);
  return request_count_;
}

void LoopbackServer::keep_requests(bool keep) {
  std::lock_guard lock(mutex_);
  keep_requests_ = keep;
}

bool LoopbackServer::wait_for_requests(std::size_t count, milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The count rises under the same mutex, so no arrival is missed, and a count already reached
  // returns at once. Arrived does not mean answered: serve() counts before it sends.
  return arrived_.wait_for(lock, timeout, [&] { return request_count_ >= count; });
}

bool LoopbackServer::stopping() const {
  return stop_ || std::chrono::steady_clock::now() >= deadline_;
}

void LoopbackServer::accept_loop() {
  int next_connection = 0;
  while (!stopping()) {
    // Polling first keeps accept from blocking for good when no client comes, which would hang the
    // destructor's join.
    if (!ready(listener_, POLLIN)) continue;
    const int socket = accept_socket(listener_);
    if (socket < 0) continue;
    const int connection = next_connection++;
    // Finished connections are joined as new ones come, so a long run does
    // not pile up ended threads.
    connections_.remove_if([](Connection& c) {
      // `done` is the thread's last step, so the join below hardly waits.
      if (!c.done) return false;
      c.thread.join();
      return true;
    });
    // The thread keeps a reference to its entry; a std::list leaves that valid while other entries
    // are added and removed.
    Connection& c = connections_.emplace_back();
    c.thread = std::thread([this, socket, connection, &c] {
      serve(socket, connection);
      close_socket(socket);
      c.done = true;
    });
  }
}

void LoopbackServer::serve(int socket, int connection) {
  // The request: everything up to the empty line.
  std::string raw;
  // A head that reaches the limit without an empty line is handled as it stands.
  while (raw.find("\r\n\r\n") == std::string::npos && raw.size() < kMaxRequest) {
    if (stopping()) return;
    if (!ready(socket, POLLIN)) continue;
    char buffer[4096];
    const int n = int(::recv(socket, buffer, sizeof buffer, 0));
    // The client left before its head was complete: nothing is counted, recorded or logged.
    if (n <= 0) return;
    raw.append(buffer, std::size_t(n));
  }
  // In "GET /a.gif HTTP/1.0" the spaces are at 3 and 10, so the target is the 6 characters from 4,
  // "/a.gif". A query string stays part of the target. Without a second space the target runs to
  // the end of `raw`.
  const std::size_t first_space = raw.find(' ');
  const std::size_t second_space = raw.find(' ', first_space + 1);
  std::string target = first_space == std::string::npos
                           ? std::string()
                           : raw.substr(first_space + 1, second_space - first_space - 1);

  Answer a = answer("404 Not Found", "");
  {
    std::lock_guard lock(mutex_);
    ++request_count_;
    if (keep_requests_)
      requests_.push_back({raw, target, connection, std::chrono::steady_clock::now()});
    auto route = routes_.find(target);
    // The route function runs with mutex_ held, so it must not call route(), requests() or other
    // members that lock it. Only routed targets are counted in served_, and the lock gives
    // concurrent requests different numbers.
    if (route != routes_.end()) a = route->second(served_[target]++);
  }
  arrived_.notify_all();
  // Logged before the answer goes out, so a client holding its answer finds the entry; a caller
  // woken from wait_for_requests() may be too early for it.
  if (log_) log_->add("request " + target);

  // Sends all of `data` unless the client goes away or the server stops.
  auto send_all = [&](std::string_view data) {
    while (!data.empty()) {
      if (stopping()) return false;
      if (!ready(socket, POLLOUT)) continue;
      const int n = int(::send(socket, data.data(), int(data.size()), kNoSignal));
      if (n <= 0) return false;
      // send may take only part of the data; the rest goes out in the next round.
      data.remove_prefix(std::size_t(n));
    }
    return true;
  };
  // Waits while the server runs for the client to close its end.
  auto wait_for_close = [&] {
    while (!stopping()) {
      if (!ready(socket, POLLIN)) continue;
      char buffer[256];
      // Bytes that still arrive are thrown away; an end of stream or an error counts as closed.
      if (int(::recv(socket, buffer, sizeof buffer, 0)) <= 0) return true;
    }
    return false;
  };
  auto pause = [&](milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (!stopping() && std::chrono::steady_clock::now() < until) {
      // Short sleeps let a long pause end soon after the server is stopped.
      std::this_thread::sleep_for(std::min(milliseconds(10), time));
    }
  };

  pause(a.delay);
  switch (a.kind) {
    case Answer::Kind::kWhole:
      send_all(a.head + a.body);
      break;
    case Answer::Kind::kDrop:
      send_all(a.head + a.body.substr(0, a.sent));
      break;
    case Answer::Kind::kEndless:
      if (send_all(a.head)) {
        while (send_all(a.body)) {
        }
      }
      break;
    case Answer::Kind::kNever:
      wait_for_close();
      break;
    case Answer::Kind::kDrip:
      if (send_all(a.head)) {
        for (char c : a.body) {
          pause(a.pace);
          if (!send_all(std::string_view(&c, 1))) break;
        }
      }
      break;
    case Answer::Kind::kHangUp:
      break;
    case Answer::Kind::kKeepOpen:
      // Counted only if the whole answer was sent and the client then closed; a server stopping
      // first does not count.
      if (send_all(a.head + a.body) && wait_for_close()) ++clients_closed_;
      break;
  }
}

FullListener::FullListener() {
  listener_ = open_socket();
  sockaddr_in address = loopback(0);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 1) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener_ >= 0) close_socket(listener_);
    throw std::runtime_error("full listener: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // More connections than the queue holds; the ones beyond it stay half
  // made, and so does every later one.
  for (int i = 0; i < 8; ++i) {
    const int filler = open_socket();
    if (filler < 0) break;
    // A blocking connect would hang here as soon as the queue is full. The result is ignored
    // because an unfinished connection is what is wanted.
    set_nonblocking(filler);
    (void)::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers_.push_back(filler);
  }
  // Gives the system time to settle the connections before a test uses the port.
  std::this_thread::sleep_for(milliseconds(100));
}

FullListener::~FullListener() {
  for (int filler : fillers_) close_socket(filler);
  close_socket(listener_);
}

std::string FullListener::url(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

}  // namespace online_test
