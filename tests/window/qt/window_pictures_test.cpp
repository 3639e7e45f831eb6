// Picture boxes of the main window: bytes that decode or not, animated
// frames, and pictures set from worker threads.
#include <QFile>

#include <thread>

#include "assets/assets.h"
#include "controls.h"
#include "window_fixture.h"

namespace prop = window::prop;

TEST_F(MainWindowTest, PictureBytesDecodeOrLeaveTheBackground) {
  auto* banner = static_cast<window::qt::PicBox*>(widget("图片框1"));
  const auto hand = assets::get("hand.png");
  const QRect r =
      window_rect(banner) & top_->rect();  // its right columns lie outside the client area
  const auto lit = [&] {
    return r.width() * r.height() - count_colour(grab_window(top_), r, Qt::black);
  };
  EXPECT_EQ(lit(), 0);  // black until the first banner
  window::set_property(w_, "图片框1", prop::kPicture, window::Bytes(hand.begin(), hand.end()));
  EXPECT_TRUE(banner->has_picture());
  EXPECT_GT(lit(), 1000);  // the hand stretched over the banner area
  window::set_property(w_, "图片框1", prop::kPicture, window::Bytes{0x89, 'P', 'N'});
  EXPECT_FALSE(banner->has_picture());
  EXPECT_EQ(lit(), 0);
  window::set_property(w_, "图片框1", prop::kPicture, std::string("<html>404</html>"));
  EXPECT_EQ(lit(), 0);
}

TEST_F(MainWindowTest, AnimatedGifPlaysItsFrames) {
  QFile file(QStringLiteral(XHY_DEMO_BANNER));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray gif = file.readAll();
  auto* banner = static_cast<window::qt::PicBox*>(widget("图片框1"));
  window::set_property(w_, "图片框1", prop::kPicture, window::Bytes(gif.begin(), gif.end()));
  ASSERT_TRUE(banner->has_picture());
  const QRect r = window_rect(banner) & top_->rect();
  const QImage first = grab_window(top_).copy(r);
  ASSERT_TRUE(QTest::qWaitFor([&] { return banner->frame_index() != 0; }, 10000));
  EXPECT_NE(grab_window(top_).copy(r), first);
}

TEST_F(MainWindowTest, PictureFromAWorkerArrivesOnTheUiThread) {
  auto* banner = static_cast<window::qt::PicBox*>(widget("图片框1"));
  const auto hand = assets::get("hand.png");
  std::thread worker([&] {
    window::set_property(w_, "图片框1", prop::kPicture, window::Bytes(hand.begin(), hand.end()));
  });
  worker.join();
  EXPECT_FALSE(banner->has_picture());  // not before the UI thread takes it
  ASSERT_TRUE(QTest::qWaitFor([&] { return banner->has_picture(); }, 2000));
  // A worker's call queued before the window goes, and one made after, are
  // both dropped: the process goes on, the old handle stays gone, and the
  // next window, loaded with the same description, is not touched.
  const window::WindowHandle gone = w_;
  std::thread queued([&] {
    window::set_property(gone, "图片框1", prop::kPicture, window::Bytes(hand.begin(), hand.end()));
  });
  queued.join();
  window::close_window(w_);
  w_ = window::load_window(window::main_window_description(), {});
  ASSERT_NE(w_, gone);
  std::thread late([&] {
    window::set_property(gone, "图片框1", prop::kPicture, window::Bytes(hand.begin(), hand.end()));
  });
  late.join();
  QTest::qWait(50);
  EXPECT_FALSE(window::window_exists(gone));
  EXPECT_TRUE(window::window_exists(w_));
  EXPECT_EQ(std::get<window::Bytes>(window::get_property(w_, "图片框1", prop::kPicture)),
            window::Bytes{});
  EXPECT_FALSE(static_cast<window::qt::PicBox*>(widget("图片框1"))->has_picture());
}
