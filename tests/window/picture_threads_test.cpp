// Pictures set from worker threads while the UI thread paints the box: the
// hand-over must be race-free (this binary runs under ThreadSanitizer).
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

#include <atomic>
#include <thread>

#include "assets/assets.h"
#include "controls.h"
#include "test_support/qt_app.h"
#include "window/description.h"
#include "window/runtime.h"
#include "window/widgets.h"

namespace {

window::Bytes asset(const char* name) {
  const auto s = assets::get(name);
  return window::Bytes(s.begin(), s.end());
}

}  // namespace

TEST(PictureFromWorkers, ManyHandOversWhileTheBoxPaints) {
  const window::WindowHandle w = window::load_window(window::main_window_description(), {});
  auto* banner = static_cast<window::PicBox*>(window::control_widget(w, "图片框1"));
  ASSERT_NE(banner, nullptr);
  const std::vector<window::Bytes> pictures = {
      asset("hand.png"), asset("logo.jpg"), {}, {'G', 'I', 'F'}, asset("tip_strip.png")};
  constexpr int kRounds = 150;
  std::atomic<int> done{0};
  auto worker = [&](int seed) {
    for (int i = 0; i < kRounds; ++i)
      window::set_property(w, "图片框1", window::prop::kPicture,
                           pictures[static_cast<std::size_t>(i + seed) % pictures.size()]);
    ++done;
  };
  std::thread a(worker, 0), b(worker, 2);
  while (done.load() < 2) {
    banner->repaint();
    QCoreApplication::processEvents();
  }
  a.join();
  b.join();
  // A last picture from one more worker settles what the box shows.
  std::thread last(
      [&] { window::set_property(w, "图片框1", window::prop::kPicture, asset("hand.png")); });
  last.join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return banner->picture_bytes() == asset("hand.png"); }, 5000));
  EXPECT_TRUE(banner->has_picture());
  banner->repaint();
  window::close_window(w);
  // Workers that outlive the window are dropped without touching it: the
  // next window's box keeps its own (empty) picture.
  const window::WindowHandle next = window::load_window(window::main_window_description(), {});
  std::thread after(
      [&] { window::set_property(w, "图片框1", window::prop::kPicture, asset("hand.png")); });
  after.join();
  QTest::qWait(50);
  EXPECT_FALSE(window::window_exists(w));
  EXPECT_EQ(std::get<window::Bytes>(window::get_property(next, "图片框1", window::prop::kPicture)),
            window::Bytes{});
  window::close_window(next);
}
