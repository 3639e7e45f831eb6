#include "online/fetcher.h"

#include <cstdint>
#include <system_error>
#include <thread>

#include "heap.h"

namespace online {

struct Fetcher::State {
  FetcherConfig config;
  StoredBanner::Show show_picture;
  StoredBanner banner;
  std::atomic<std::size_t> workers{0};
  // The number of the last cycle started, each tick's cycle one more.
  std::atomic<std::uint64_t> cycles{0};

  void cycle(std::uint64_t number) {
    std::string new_banner = http_read(config.banner_address, config.http);
    banner.replace_and_show(number, std::move(new_banner), show_picture);
    // Read to the end and dropped: the server counts it, nobody shows it.
    (void)http_read(config.notice_address, config.http);
  }
};

Fetcher::Fetcher(FetcherConfig config, StoredBanner::Show show_picture)
    : state_(std::make_shared<State>()) {
  keep_large_bodies_mapped();
  state_->config = std::move(config);
  state_->show_picture = std::move(show_picture);
}

void Fetcher::on_tick() {
  std::shared_ptr<State> state = state_;
  // Numbered here, on the ticking thread, so the numbers follow the ticks.
  const std::uint64_t number = state->cycles.fetch_add(1) + 1;
  state->workers.fetch_add(1);
  auto worker = [state, number] {
    state->cycle(number);
    return_free_memory();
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
  state_->cycle(state_->cycles.fetch_add(1) + 1);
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
