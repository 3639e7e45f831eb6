// Pictures set from worker threads while the UI thread paints the box: the
// hand-over must be race-free (this binary runs under ThreadSanitizer).
#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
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

window::Bytes demo_banner() {
  QFile file(QStringLiteral(XHY_DEMO_BANNER));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray gif = file.readAll();
  return window::Bytes(gif.begin(), gif.end());
}

}  // namespace

// A worker decodes the picture itself and the UI thread adopts the frames:
// the box must show, animate and read back exactly what a picture set on the
// UI thread gives.
TEST(PictureFromWorkers, AdoptedPictureIsTheOneSetOnTheUiThread) {
  const window::WindowHandle w = window::load_window(window::main_window_description(), {});
  auto* banner = static_cast<window::qt::PicBox*>(window::control_widget(w, "图片框1"));
  ASSERT_NE(banner, nullptr);
  const window::Bytes gif = demo_banner();
  ASSERT_FALSE(gif.empty());
  auto from_worker = [&](window::Value v) {
    std::thread t([&] { window::set_property(w, "图片框1", window::prop::kPicture, v); });
    t.join();
  };

  from_worker(gif);
  ASSERT_TRUE(QTest::qWaitFor([&] { return banner->has_picture(); }, 5000));
  ASSERT_EQ(banner->frame_index(), 0);
  const QImage adopted = banner->grab().toImage();
  EXPECT_EQ(std::get<window::Bytes>(window::get_property(w, "图片框1", window::prop::kPicture)),
            gif);
  EXPECT_TRUE(QTest::qWaitFor([&] { return banner->frame_index() != 0; }, 10000));  // it plays

  window::set_property(w, "图片框1", window::prop::kPicture, window::Bytes{});
  window::set_property(w, "图片框1", window::prop::kPicture, gif);
  ASSERT_EQ(banner->frame_index(), 0);
  EXPECT_EQ(banner->grab().toImage(), adopted);

  // A text is converted to bytes on the worker as on the UI thread.
  from_worker(std::string("<html>404</html>"));
  const window::Bytes page{'<', 'h', 't', 'm', 'l', '>', '4', '0',
                           '4', '<', '/', 'h', 't', 'm', 'l', '>'};
  auto picture_of = [](window::WindowHandle in) {
    return std::get<window::Bytes>(window::get_property(in, "图片框1", window::prop::kPicture));
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return picture_of(w) == page; }, 5000));
  EXPECT_EQ(picture_of(w), page);
  EXPECT_FALSE(banner->has_picture());
  window::close_window(w);
}

TEST(PictureFromWorkers, ManyHandOversWhileTheBoxPaints) {
  const window::WindowHandle w = window::load_window(window::main_window_description(), {});
  auto* banner = static_cast<window::qt::PicBox*>(window::control_widget(w, "图片框1"));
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
  // Workers that outlive the window are dropped without touching it or the
  // next window: one write still waits for the UI thread when the window
  // closes, one is made after.
  auto write_from_worker = [](window::WindowHandle to, window::Bytes picture) {
    std::thread t(
        [&] { window::set_property(to, "图片框1", window::prop::kPicture, std::move(picture)); });
    t.join();
  };
  write_from_worker(w, asset("logo.jpg"));  // handed over, not yet applied
  window::close_window(w);
  const window::WindowHandle next = window::load_window(window::main_window_description(), {});
  write_from_worker(w, asset("logo.jpg"));
  QTest::qWait(50);
  EXPECT_FALSE(window::window_exists(w));
  EXPECT_EQ(std::get<window::Bytes>(window::get_property(next, "图片框1", window::prop::kPicture)),
            window::Bytes{});
  // The next window's own worker does reach it.
  write_from_worker(next, asset("tip_strip.png"));
  auto picture_of_next = [&] {
    return std::get<window::Bytes>(window::get_property(next, "图片框1", window::prop::kPicture));
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return picture_of_next() == asset("tip_strip.png"); }, 5000));
  window::close_window(next);
}
