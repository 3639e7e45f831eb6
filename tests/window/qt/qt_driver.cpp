// The toolkit suite's driver for the Qt layer: QTest input to the widgets,
// their own rendering read back. The application object comes from
// test_support_qt (offscreen).
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include "../suite/toolkit_suite.h"
#include "window/widgets.h"

namespace suite {
namespace {

std::uint32_t bgr(QColor c) {
  return static_cast<std::uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

class QtDriver final : public Driver {
 public:
  void start() override {}
  void settle() override { QTest::qWait(20); }
  void click(window::WindowHandle w, std::string_view control, int x, int y) override {
    QTest::mouseClick(widget(w, control), Qt::LeftButton, {}, QPoint(x, y));
    settle();
  }
  void key(int vk, bool shift) override {
    QWidget* to = QApplication::focusWidget();
    if (!to) return;
    const Qt::Key k = vk == 0x09   ? (shift ? Qt::Key_Backtab : Qt::Key_Tab)
                      : vk == 0x0D ? Qt::Key_Return
                                   : static_cast<Qt::Key>(vk);  // digits and letters
    QTest::keyClick(to, k, shift ? Qt::ShiftModifier : Qt::NoModifier);
    settle();
  }
  void hover(window::WindowHandle w, std::string_view control) override {
    QTest::mouseMove(widget(w, control), QPoint(5, 5));
    settle();
  }
  void hover_away(window::WindowHandle w) override {
    QWidget* top = window::window_widget(w);
    QTest::mouseMove(top, QPoint(2, top->height() - 2));
    // The pointer left whatever it was over.
    for (QWidget* c : top->findChildren<QWidget*>())
      if (c->underMouse()) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(c, &leave);
      }
    settle();
  }
  void focus(window::WindowHandle w, std::string_view control) override {
    widget(w, control)->setFocus(Qt::OtherFocusReason);
    settle();
  }
  std::string focused(window::WindowHandle) override {
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName().toStdString() : std::string();
  }
  std::pair<int, int> selection(window::WindowHandle w, std::string_view control) override {
    auto* box = qobject_cast<QLineEdit*>(widget(w, control));
    if (!box) return {-1, -1};
    if (!box->hasSelectedText()) return {box->cursorPosition(), box->cursorPosition()};
    return {box->selectionStart(), box->selectionEnd()};
  }
  std::uint32_t colour_at(window::WindowHandle w, std::string_view control, int x, int y) override {
    QWidget* c = widget(w, control);
    const QImage img = c->grab().toImage();
    const qreal ratio = img.devicePixelRatio();
    return bgr(img.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
  }
  bool seen(window::WindowHandle w, std::string_view control) override {
    return widget(w, control)->isVisible();
  }
  std::wstring tool_tip(window::WindowHandle w, std::string_view control) override {
    return widget(w, control)->toolTip().toStdWString();
  }
  window::SystemColours system_colours() override {
    const QPalette p = QApplication::palette();
    return {.button_text = bgr(p.color(QPalette::ButtonText)),
            .button_face = bgr(p.color(QPalette::Button)),
            .light = bgr(p.color(QPalette::Light)),
            .mid = bgr(p.color(QPalette::Mid)),
            .shadow = bgr(p.color(QPalette::Shadow))};
  }

 private:
  static QWidget* widget(window::WindowHandle w, std::string_view control) {
    return window::control_widget(w, control);
  }
};

}  // namespace

Driver& driver() {
  static QtDriver d;
  return d;
}

}  // namespace suite
