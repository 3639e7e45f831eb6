#include "online/fetcher.h"

#include <malloc.h>

#include <mutex>
#include <system_error>
#include <thread>

namespace online {

struct Fetcher::State {
  FetcherConfig config;
  StoredBanner::Show show_picture;
  StoredBanner banner;
  std::atomic<std::size_t> workers{0};

  void cycle() {
    std::string new_banner = http_read(config.banner_address, config.http);
    banner.replace_and_show(std::move(new_banner), show_picture);
    // Read to the end and dropped: the server counts it, nobody shows it.
    (void)http_read(config.notice_address, config.http);
  }
};

namespace {

// Bodies of 128 KiB and more are mapped on their own and unmapped when
// freed. glibc would otherwise raise that threshold after the first large
// free and keep later bodies in the arena of each short-lived worker thread,
// where the memory stays after the thread has gone; over days of
// overlapping cycles that grows like a leak.
void keep_large_bodies_mapped() {
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 128 * 1024); });
}

}  // namespace

Fetcher::Fetcher(FetcherConfig config, StoredBanner::Show show_picture)
    : state_(std::make_shared<State>()) {
  keep_large_bodies_mapped();
  state_->config = std::move(config);
  state_->show_picture = std::move(show_picture);
}

void Fetcher::on_tick() {
  std::shared_ptr<State> state = state_;
  state->workers.fetch_add(1);
  auto worker = [state] {
    state->cycle();
    // The worker's arena keeps the free pages of its smaller pieces; give
    // them back before the thread goes.
    malloc_trim(0);
    state->workers.fetch_sub(1);
  };
  try {
    if (state->config.start_thread) {
      state->config.start_thread(worker);
    } else {
      std::thread(worker).detach();
    }
  } catch (const std::system_error&) {
    // No thread, no cycle; the next tick tries again.
    state->workers.fetch_sub(1);
  }
}

void Fetcher::run_cycle() {
  state_->cycle();
}

void Fetcher::release() {
  state_->banner.release();
}

std::string Fetcher::stored_banner() const {
  return state_->banner.copy();
}

std::size_t Fetcher::workers_running() const {
  return state_->workers.load();
}

}  // namespace online
