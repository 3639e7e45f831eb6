// The banner and notice fetcher.
//
// On every tick of the window's fetch timer, on_tick() starts one detached
// worker that runs a fetch cycle, numbered by its tick:
//   1. read the banner address;
//   2. the result is the new banner;
//   3. it replaces the stored banner, whatever came back ("" included),
//      unless the cycle of a later tick has stored its banner already;
//   4. a copy of the stored banner goes to the picture callable;
//   5. read the notice address to its end and drop the body;
//   6. the worker ends.
// Step 5 runs in every cycle, after step 4, whatever step 1 gave. Cycles may
// overlap; the stored banner and the picture end up holding the banner of
// the latest tick whose banner request has completed, so requests that were
// out during a long hang and time out after it leave a fresher banner alone.
// Nothing is fetched until the first tick.
//
// Constructing a fetcher makes large bodies read by short-lived workers go
// back to the system when freed instead of staying in per-thread arenas
// (on Linux it fixes glibc's mmap threshold at 128 KiB for the process).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "online/http_read.h"
#include "online/stored_banner.h"

namespace online {

struct FetcherConfig {
  std::string banner_address;
  std::string notice_address;
  HttpOptions http;
  // Starts a thread that runs the routine and is never joined. Empty: a
  // detached std::thread. May throw std::system_error when no thread can be
  // started; that cycle is then skipped.
  std::function<void(std::function<void()>)> start_thread;
};

// Copies share one state: one stored banner, one count of workers.
class Fetcher {
 public:
  // `show_picture` receives the new banner bytes from a worker thread; it
  // must hand them to the UI thread without waiting for it.
  Fetcher(FetcherConfig config, StoredBanner::Show show_picture);

  // The tick handler: starts one worker for one cycle and returns at once.
  // A worker that cannot be started is ignored.
  void on_tick();

  // One fetch cycle on the calling thread, numbered as a tick now would be.
  void run_cycle();

  // The exit routine: releases the stored banner at once, without waiting
  // for a picture being shown (StoredBanner::release). Workers still running
  // neither store nor show anything afterwards.
  void release();

  // A copy of the stored banner.
  std::string stored_banner() const;

  // Workers started by on_tick() whose cycle has not ended yet.
  std::size_t workers_running() const;

 private:
  struct State;
  // Shared with every worker, so a worker that outlives this object (the
  // process ending under it) still finds its state.
  std::shared_ptr<State> state_;
};

}  // namespace online
