// The main window loaded on the offscreen platform, driven by real input.
#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "handlers.h"
#include "test_support/gbk.h"
#include "test_support/qt_app.h"
#include "window/description.h"
#include "window/runtime.h"
#include "window/widgets.h"

// The fixed RGB32 format carries no alpha, so grabs of the same window can be compared with == and
// read pixel by pixel. The widget draws itself into the image, so another window lying over it
// does not show.
inline QImage grab_window(QWidget* top) {
  return top->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels in `r` (window coordinates) within a small distance of `c`.
inline int count_colour(const QImage& img, const QRect& r, QColor c) {
  int n = 0;
  // QRect's right() and bottom() are the last column and row inside it, hence the <=. Clamping to
  // the image lets a rectangle hang over the window's edge; one wholly outside counts 0.
  for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x) {
      const QColor p = img.pixelColor(x, y);
      // The three channel differences are summed and compared with 60, and the resulting bool adds
      // 0 or 1. Against (255, 0, 0), a pixel (240, 20, 20) differs by 55 and counts; (235, 20, 20)
      // differs by 60 and does not.
      n += std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
               std::abs(p.blue() - c.blue()) <
           60;
    }
  return n;
}

inline QRect window_rect(QWidget* w) {
  return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

struct SeenEvent {
  std::string control;
  int event;
  window::EventArgs args;
  // Taken at the moment the event fires, since the window is still hidden for the first ones.
  bool window_visible;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seen_.clear();
    // Set before the window is loaded, or the events of loading would be missed. The lambda holds
    // this fixture's pointer, so TearDown must take it away again.
    window::set_event_observer(
        [this](window::WindowHandle w, std::string_view c, int e, const window::EventArgs& a) {
          QWidget* top = window::window_widget(w);
          seen_.push_back({std::string(c), e, a, top && top->isVisible()});
        });
    app::OnlineHandlers h;
    // The three handlers only count their calls, so a test can check that an action was started
    // without running it.
    h.start_fetch_cycle = [this](window::WindowHandle) { ++fetches_; };
    h.open_first_blog = [this](window::WindowHandle) { ++first_blog_; };
    h.open_second_blog = [this](window::WindowHandle) { ++second_blog_; };
    w_ = window::load_window(window::main_window_description(), app::program_handlers(h));
    app::add_copy_menus(w_);
    top_ = window::window_widget(w_);
    ASSERT_NE(top_, nullptr);
    top_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top_));
  }
  void TearDown() override {
    // Closes whichever window the fixture holds by then, as a test may have replaced the one from
    // SetUp.
    window::close_window(w_);
    window::set_event_observer({});
  }

  QWidget* widget(std::string_view name) const {
    QWidget* w = window::control_widget(w_, name);
    EXPECT_NE(w, nullptr) << std::string(name);
    return w;
  }
  // A caption or an edit box's content (both are property 8).
  std::string text(std::string_view name, int number = window::prop::kCaption) const {
    return std::get<std::string>(window::get_property(w_, name, number));
  }
  std::string focused() const {
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName().toStdString() : std::string();
  }
  void type_into(std::string_view name, const QString& s) {
    QWidget* w = widget(name);
    // The click brings the focus to the box before the keys are sent.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    type_chars(w, s);
  }
  // Typed key by key; a character without a key of its own (a full-width
  // digit) arrives as a key event that carries only its text.
  static void type_chars(QWidget* w, const QString& s) {
    for (QChar c : s) {
      if (c.unicode() < 0x80)
        QTest::keyClick(w, c.toLatin1());
      else
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  int count_events(std::string_view control, int event) const {
    int n = 0;
    for (const SeenEvent& e : seen_) n += e.control == control && e.event == event;
    return n;
  }

  window::WindowHandle w_;
  QWidget* top_ = nullptr;
  std::vector<SeenEvent> seen_;
  int fetches_ = 0, first_blog_ = 0, second_blog_ = 0;
};
