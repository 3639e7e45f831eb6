#include "online/fetcher.h"

#include <gtest/gtest.h>

#include <future>
#include <system_error>

#include "fixtures.h"
#include "loopback_server.h"
#include "test_support/http.h"

namespace {

using namespace online_test;
using namespace std::chrono_literals;
using online::Fetcher;
using online::FetcherConfig;

// A fetcher against the test server whose picture callable writes to the
// same log as the server, so the order of requests and pictures shows.
struct Rig {
  EventLog log;
  LoopbackServer server{std::chrono::seconds(60), &log};
  std::mutex mutex;
  std::vector<std::string> pictures;

  Fetcher fetcher(std::string banner = "", std::string notice = "") {
    FetcherConfig config;
    config.banner_address = banner.empty() ? server.url("/banner.gif") : banner;
    config.notice_address = notice.empty() ? server.url("/notice.html") : notice;
    config.http = quick();
    return Fetcher(config, [this](std::string bytes) { show(std::move(bytes)); });
  }
  void show(std::string bytes) {
    log.add("picture " + bytes);
    std::lock_guard lock(mutex);
    pictures.push_back(std::move(bytes));
  }
  std::vector<std::string> shown() {
    std::lock_guard lock(mutex);
    return pictures;
  }
};

// Waits for every worker of `fetcher` to end; false after `timeout`.
bool settle(const Fetcher& fetcher, std::chrono::milliseconds timeout = 10s) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (fetcher.workers_running() != 0) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(FetchCycle, BannerThenPictureThenNotice) {
  Rig rig;
  rig.server.route("/banner.gif", ok(kGif));
  rig.server.route("/notice.html", ok("<p>notice</p>"));
  Fetcher fetcher = rig.fetcher();
  fetcher.on_tick();
  ASSERT_TRUE(settle(fetcher));
  EXPECT_EQ(rig.log.events(), (std::vector<std::string>{"request /banner.gif", "picture " + kGif,
                                                        "request /notice.html"}));
  EXPECT_EQ(fetcher.stored_banner(), kGif);
}

TEST(FetchCycle, NothingIsFetchedWithoutATick) {
  Rig rig;
  rig.server.route("/banner.gif", ok(kGif));
  Fetcher fetcher = rig.fetcher();
  EXPECT_FALSE(rig.server.wait_for_requests(1, 300ms));
  EXPECT_TRUE(rig.shown().empty());
  EXPECT_EQ(fetcher.stored_banner(), "");
}

TEST(FetchCycle, TickReturnsWhileTheBannerRequestHangs) {
  Rig rig;
  rig.server.route("/banner.gif", never());
  Fetcher fetcher = rig.fetcher();
  fetcher.on_tick();
  fetcher.on_tick();
  // Both ticks have returned and both requests are still out.
  ASSERT_TRUE(rig.server.wait_for_requests(2, 5s));
  EXPECT_EQ(fetcher.workers_running(), 2u);
  EXPECT_TRUE(rig.shown().empty());
  ASSERT_TRUE(settle(fetcher));
}

TEST(FetchCycle, AThreadThatCannotStartIsIgnored) {
  Rig rig;
  FetcherConfig config;
  config.banner_address = rig.server.url("/banner.gif");
  config.notice_address = rig.server.url("/notice.html");
  config.start_thread = [](std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  Fetcher fetcher(config, [&](std::string bytes) { rig.show(std::move(bytes)); });
  EXPECT_NO_THROW(fetcher.on_tick());
  EXPECT_EQ(fetcher.workers_running(), 0u);
  EXPECT_FALSE(rig.server.wait_for_requests(1, 200ms));
  EXPECT_TRUE(rig.shown().empty());
}

// Each fault in turn, after a cycle that stored a good banner: what the
// stored banner and the picture become, and that the notice still follows.
struct FaultCase {
  const char* rule;
  Answer banner;
  std::string expected;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.rule;
}

class FetchFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FetchFaultTest, StoredBannerAndPictureFollowTheAnswer) {
  const FaultCase& c = GetParam();
  Rig rig;
  rig.server.route("/banner.gif", [&](int n) { return n == 0 ? ok(kGif) : c.banner; });
  rig.server.route("/moved.gif", ok("moved banner"));
  rig.server.route("/notice.html", ok("<p>notice</p>"));
  Fetcher fetcher = rig.fetcher();
  fetcher.run_cycle();
  ASSERT_EQ(fetcher.stored_banner(), kGif);

  fetcher.on_tick();
  ASSERT_TRUE(settle(fetcher));
  EXPECT_TRUE(same_bytes(fetcher.stored_banner(), c.expected));
  const auto shown = rig.shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(same_bytes(shown[1], c.expected));
  const auto events = rig.log.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "request /notice.html") << "the notice follows every picture";
  EXPECT_EQ(std::count(events.begin(), events.end(), "request /notice.html"), 2);
}

const std::string kLarge = patterned(200'000);

const FaultCase kFaultCases[] = {
    {"good_gif_replaces", ok(kGif), kGif},
    {"hang_up_without_answer_stores_and_shows_empty", hang_up(), ""},
    {"not_found_html_is_stored_and_shown", not_found_html(kNotFoundHtml), kNotFoundHtml},
    {"empty_200_wipes_the_stored_banner", ok(""), ""},
    {"no_content_length_is_read_whole", ok(kLarge, false), kLarge},
    {"body_over_102400_is_read_whole", ok(kLarge), kLarge},
    {"drop_mid_body_stores_the_bytes_that_arrived", drop_mid_body(kLarge, 120'000),
     kLarge.substr(0, 120'000)},
    {"slow_answer_is_stored", slow(ok(kGif), 500ms), kGif},
    {"redirect_stores_the_target_body", redirect("/moved.gif"), "moved banner"},
    {"never_answering_wipes_the_stored_banner", never(), ""},
    {"endless_body_stores_the_capped_prefix", endless(), std::string(1 << 20, 'x')},
};

INSTANTIATE_TEST_SUITE_P(Faults, FetchFaultTest, testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.rule); });

TEST(FetchCycle, FailedBannerIsStillFollowedByTheNotice) {
  Rig rig;
  rig.server.route("/notice.html", ok("<p>notice</p>"));
  Fetcher fetcher = rig.fetcher(refused_url("/banner.gif"));
  // One cycle after another: each is the newest when its banner fails.
  for (int i = 0; i < 3; ++i) {
    fetcher.on_tick();
    ASSERT_TRUE(settle(fetcher));
  }
  EXPECT_EQ(rig.server.request_count(), 3u);
  for (const Request& r : rig.server.requests()) EXPECT_EQ(r.target, "/notice.html");
  EXPECT_EQ(rig.shown(), (std::vector<std::string>{"", "", ""}));
}

TEST(FetchCycle, SlowNoticeDoesNotDelayThePicture) {
  Rig rig;
  rig.server.route("/banner.gif", ok(kGif));
  rig.server.route("/notice.html", never());
  Fetcher fetcher = rig.fetcher();
  fetcher.on_tick();
  ASSERT_TRUE(rig.server.wait_for_requests(2, 5s));
  // The notice is still out; the picture is already there.
  EXPECT_EQ(fetcher.workers_running(), 1u);
  EXPECT_EQ(rig.shown(), (std::vector<std::string>{kGif}));
  ASSERT_TRUE(settle(fetcher));
}

// Cycles that overlap: the earlier ticks' banner requests are still out
// when a later tick's completes, and complete after it. Whatever they bring,
// the later tick's banner stays stored and shown; a later cycle that failed
// keeps its empty banner. A cycle that completes before the later one does is
// shown, then replaced.
struct OrderCase {
  const char* rule;
  std::vector<Answer> earlier;  // one cycle each, ticked in this order
  Answer later;                 // the last tick's cycle
  std::string stored;
  std::vector<std::string> shown;
};

void PrintTo(const OrderCase& c, std::ostream* out) {
  *out << c.rule;
}

class FetchOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(FetchOrderTest, AnEarlierTickNeverReplacesALaterOne) {
  const OrderCase& c = GetParam();
  Rig rig;
  rig.server.route("/banner.gif", [&](int n) {
    return std::size_t(n) < c.earlier.size() ? c.earlier[std::size_t(n)] : c.later;
  });
  rig.server.route("/notice.html", ok("notice"));
  Fetcher fetcher = rig.fetcher();
  for (std::size_t i = 0; i <= c.earlier.size(); ++i) {
    fetcher.on_tick();
    ASSERT_TRUE(rig.server.wait_for_requests(i + 1, 5s));
  }
  ASSERT_TRUE(settle(fetcher));
  EXPECT_TRUE(same_bytes(fetcher.stored_banner(), c.stored));
  EXPECT_EQ(rig.shown(), c.shown);
  EXPECT_EQ(rig.server.request_count(), 2 * (c.earlier.size() + 1)) << "every cycle's notice";
}

const OrderCase kOrderCases[] = {
    // The hang: requests sent while the server hung time out (quick(): 1 s)
    // one after another, after the fresh banner of the tick that followed.
    {"requests_of_a_hang_timing_out_late_keep_the_fresh_banner",
     {never(), never(), never()},
     ok("fresh"),
     "fresh",
     {"fresh"}},
    {"late_empty_answer_keeps_the_later_banner",
     {slow(ok(""), 800ms)},
     ok("later"),
     "later",
     {"later"}},
    {"late_image_keeps_the_later_banner", {slow(ok(kGif), 800ms)}, ok("later"), "later", {"later"}},
    {"late_image_keeps_the_later_failure", {slow(ok(kGif), 800ms)}, hang_up(), "", {""}},
    {"earlier_done_first_is_shown_then_replaced",
     {ok("earlier")},
     slow(ok("later"), 500ms),
     "later",
     {"earlier", "later"}},
};

INSTANTIATE_TEST_SUITE_P(Ticks, FetchOrderTest, testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.rule); });

TEST(FetchOverlap, ManyWorkersAtOnceKeepOneWholeBanner) {
  Rig rig;
  const std::string a = patterned(50'000), b(30'000, 'b');
  rig.server.route("/banner.gif", [&](int n) { return n % 2 ? ok(a) : ok(b, false); });
  rig.server.route("/notice.html", ok("notice"));
  Fetcher fetcher = rig.fetcher();
  for (int i = 0; i < 24; ++i) fetcher.on_tick();
  ASSERT_TRUE(settle(fetcher));
  // A cycle overtaken by a later tick's shows nothing.
  const auto shown = rig.shown();
  ASSERT_GE(shown.size(), 1u);
  ASSERT_LE(shown.size(), 24u);
  for (const std::string& picture : shown) EXPECT_TRUE(picture == a || picture == b);
  EXPECT_EQ(fetcher.stored_banner(), shown.back());
  EXPECT_EQ(rig.server.request_count(), 48u);
}

TEST(FetchEnd, WorkerAfterReleaseNeitherStoresNorShows) {
  Rig rig;
  rig.server.route("/banner.gif", slow(ok(kGif), 400ms));
  rig.server.route("/notice.html", ok("notice"));
  Fetcher fetcher = rig.fetcher();
  fetcher.on_tick();
  ASSERT_TRUE(rig.server.wait_for_requests(1, 5s));
  fetcher.release();
  ASSERT_TRUE(settle(fetcher));
  EXPECT_EQ(fetcher.stored_banner(), "");
  EXPECT_TRUE(rig.shown().empty());
}

TEST(FetchEnd, ReleaseEmptiesWhatWasStored) {
  Rig rig;
  rig.server.route("/banner.gif", ok(kGif));
  Fetcher fetcher = rig.fetcher();
  fetcher.run_cycle();
  ASSERT_EQ(fetcher.stored_banner(), kGif);
  fetcher.release();
  EXPECT_EQ(fetcher.stored_banner(), "");
  fetcher.run_cycle();
  EXPECT_EQ(fetcher.stored_banner(), "");
  EXPECT_EQ(rig.shown().size(), 1u);
}

// Release while workers are replacing at full speed: nothing is stored
// afterwards, and of the pictures shown after release() has returned there is
// at most the one whose copy was taken before (shows run one at a time).
TEST(FetchEnd, ReleaseRacingWorkersShowsNothingAfterwards) {
  Rig rig;
  rig.server.route("/banner.gif", ok(kGif));
  std::atomic<bool> released{false};
  std::atomic<int> late{0};
  FetcherConfig config;
  config.banner_address = rig.server.url("/banner.gif");
  config.http = quick();
  Fetcher fetcher(config, [&](std::string) {
    if (released) ++late;
  });
  for (int i = 0; i < 16; ++i) fetcher.on_tick();
  std::this_thread::sleep_for(5ms);
  fetcher.release();
  released = true;
  ASSERT_TRUE(settle(fetcher));
  EXPECT_LE(late.load(), 1);
  EXPECT_EQ(fetcher.stored_banner(), "");
}

// A picture being shown (the window decodes it on the worker, which may take
// a second for a large one) holds up neither the end nor a later banner.
TEST(FetchEnd, NeitherTheEndNorALaterBannerWaitsForAPictureBeingShown) {
  Rig rig;
  rig.server.route("/banner.gif", [](int n) { return ok(n == 0 ? "first" : "second"); });
  rig.server.route("/notice.html", ok("notice"));
  std::promise<void> entered, finish;
  std::shared_future<void> finished = finish.get_future().share();
  std::atomic<int> shows{0};
  FetcherConfig config;
  config.banner_address = rig.server.url("/banner.gif");
  config.notice_address = rig.server.url("/notice.html");
  config.http = quick();
  Fetcher fetcher(config, [&](std::string bytes) {
    rig.show(std::move(bytes));
    if (shows++ == 0) {
      entered.set_value();
      finished.wait();
    }
  });
  fetcher.on_tick();
  ASSERT_EQ(entered.get_future().wait_for(10s), std::future_status::ready);

  // While the first picture is still being shown, the second cycle stores
  // its own and the end releases it. Watched from a thread of its own, so a
  // fetcher that waits for the show fails here instead of hanging.
  fetcher.on_tick();
  std::atomic<bool> second_stored{false}, released{false};
  auto watch = std::async(std::launch::async, [&] {
    const auto until = std::chrono::steady_clock::now() + 8s;
    while (!second_stored && std::chrono::steady_clock::now() < until) {
      second_stored = fetcher.stored_banner() == "second";
      std::this_thread::sleep_for(5ms);
    }
    fetcher.release();
    released = true;
  });
  (void)watch.wait_for(10s);
  const bool stored_meanwhile = second_stored, ended_meanwhile = released;
  finish.set_value();
  watch.wait();
  EXPECT_TRUE(stored_meanwhile) << "the later banner waited for the earlier picture";
  EXPECT_TRUE(ended_meanwhile) << "release() waited for the picture being shown";
  ASSERT_TRUE(settle(fetcher));
  EXPECT_EQ(fetcher.stored_banner(), "");
  // The second cycle came to show its picture only after the release.
  EXPECT_EQ(rig.shown(), (std::vector<std::string>{"first"}));
}

TEST(FetchEnd, WorkersOutliveTheFetcherObject) {
  Rig rig;
  rig.server.route("/banner.gif", slow(ok(kGif), 300ms));
  std::atomic<int> shown{0};
  {
    FetcherConfig config;
    config.banner_address = rig.server.url("/banner.gif");
    config.http = quick();
    Fetcher fetcher(config, [&](std::string) { ++shown; });
    fetcher.on_tick();
    ASSERT_TRUE(rig.server.wait_for_requests(1, 5s));
  }
  // The worker still finds its state after the object is gone.
  for (int i = 0; i < 200 && shown == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(shown.load(), 1);
  std::this_thread::sleep_for(50ms);
}

}  // namespace
