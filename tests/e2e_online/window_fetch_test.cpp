// The fetcher inside the real main window (offscreen platform): the tick of
// 时钟2 starts the cycles, the banner reaches 图片框1 through set_property
// from the worker threads.
#include <gtest/gtest.h>
#include <QTest>

#include <mutex>

#include "fixtures.h"
#include "handlers.h"
#include "loopback_server.h"
#include "online/fetcher.h"
#include "test_support/qt_app.h"
#include "window/description.h"
#include "window/runtime.h"
#include "window/widgets.h"

namespace {

using namespace online_test;
using namespace std::chrono_literals;

// The main window with the fetcher wired as the program wires it; each
// tick also notes how many requests the server had seen before it.
class WindowFetchTest : public testing::Test {
 protected:
  void SetUp() override {
    online::FetcherConfig config;
    config.banner_address = server_.url("/banner.gif");
    config.notice_address = server_.url("/notice.html");
    config.http.low_speed_time = 2s;
    fetcher_ = std::make_unique<online::Fetcher>(config, [this](std::string bytes) {
      window::set_property(window_, "图片框1", window::prop::kPicture,
                           window::Bytes(bytes.begin(), bytes.end()));
    });
    app::OnlineHandlers handlers;
    handlers.start_fetch_cycle = [this](window::WindowHandle w) {
      requests_before_tick_.push_back(server_.request_count());
      if (max_ticks_ && int(requests_before_tick_.size()) >= max_ticks_)
        window::set_property(w, "时钟2", window::prop::kInterval, std::int32_t{0});
      fetcher_->on_tick();
    };
    window_ =
        window::load_window(window::main_window_description(), app::program_handlers(handlers));
    ASSERT_TRUE(window::window_exists(window_));
  }
  void TearDown() override {
    fetcher_->release();
    window::close_window(window_);
    // Workers still out end by their own time-outs; their state is shared.
  }

  window::Bytes picture() const {
    return std::get<window::Bytes>(
        window::get_property(window_, "图片框1", window::prop::kPicture));
  }
  static window::Bytes bytes(const std::string& s) { return window::Bytes(s.begin(), s.end()); }
  // Processes events until the box holds `expected` and every worker is done.
  bool wait_for_picture(const std::string& expected, std::chrono::milliseconds timeout = 10s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      QApplication::processEvents();
      if (fetcher_->workers_running() == 0 && picture() == bytes(expected)) return true;
      QTest::qWait(10);
    }
    return false;
  }

  LoopbackServer server_;
  std::unique_ptr<online::Fetcher> fetcher_;
  window::WindowHandle window_;
  std::vector<std::size_t> requests_before_tick_;
  int max_ticks_ = 0;
};

TEST_F(WindowFetchTest, NothingIsRequestedBeforeTheFirstTick) {
  server_.route("/banner.gif", ok(kGif));
  server_.route("/notice.html", ok("notice"));
  max_ticks_ = 1;
  // The stored interval is 15000 ms: for a while, no tick and no request.
  QTest::qWait(700);
  EXPECT_TRUE(requests_before_tick_.empty());
  EXPECT_EQ(server_.request_count(), 0u);
  EXPECT_EQ(picture(), window::Bytes{});
  // A short interval brings the first tick; only then do requests go out.
  window::set_property(window_, "时钟2", window::prop::kInterval, std::int32_t{100});
  ASSERT_TRUE(wait_for_picture(kGif));
  ASSERT_EQ(requests_before_tick_.size(), 1u);
  EXPECT_EQ(requests_before_tick_[0], 0u);
  ASSERT_TRUE(server_.wait_for_requests(2, 5s));
  const auto requests = server_.requests();
  EXPECT_EQ(requests[0].target, "/banner.gif");
  EXPECT_EQ(requests[1].target, "/notice.html");
}

struct BoxCase {
  const char* rule;
  Answer banner;
  std::string picture;
};
void PrintTo(const BoxCase& c, std::ostream* out) {
  *out << c.rule;
}

class WindowFetchFaultTest : public WindowFetchTest, public testing::WithParamInterface<BoxCase> {};

// A good banner first, then the fault: the box is handed what came back.
TEST_P(WindowFetchFaultTest, PictureBoxGetsWhatTheBannerRequestGave) {
  const BoxCase& c = GetParam();
  server_.route("/banner.gif", [&](int n) { return n == 0 ? ok(kGif) : c.banner; });
  server_.route("/notice.html", ok("notice"));
  max_ticks_ = 1;
  window::set_property(window_, "时钟2", window::prop::kInterval, std::int32_t{50});
  ASSERT_TRUE(wait_for_picture(kGif));
  max_ticks_ = 2;
  window::set_property(window_, "时钟2", window::prop::kInterval, std::int32_t{50});
  EXPECT_TRUE(wait_for_picture(c.picture));
  EXPECT_EQ(fetcher_->stored_banner(), c.picture);
}

const BoxCase kBoxCases[] = {
    {"not_found_html_is_handed_to_the_box", not_found_html(kNotFoundHtml), kNotFoundHtml},
    {"empty_answer_empties_the_box", ok(""), ""},
    {"broken_body_is_handed_over_as_it_arrived", drop_mid_body(kGif, 20), kGif.substr(0, 20)},
};
INSTANTIATE_TEST_SUITE_P(Faults, WindowFetchFaultTest, testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.rule); });

// The earlier ticks' banners complete after the last tick's: they replace
// neither the stored banner nor the picture in the box.
TEST_F(WindowFetchTest, OverlappingCyclesLeaveTheLastTicksBannerInTheBox) {
  const std::chrono::milliseconds delays[] = {900ms, 450ms, 50ms};
  const std::string bodies[] = {"started first, done last", "second", "started last, done first"};
  server_.route("/banner.gif", [&](int n) { return slow(ok(bodies[n % 3]), delays[n % 3]); });
  server_.route("/notice.html", ok("notice"));
  max_ticks_ = 3;
  window::set_property(window_, "时钟2", window::prop::kInterval, std::int32_t{60});
  EXPECT_TRUE(wait_for_picture(bodies[2]));
  EXPECT_EQ(requests_before_tick_.size(), 3u);
  EXPECT_EQ(server_.request_count(), 6u);
  EXPECT_EQ(fetcher_->stored_banner(), bodies[2]);
}

}  // namespace
