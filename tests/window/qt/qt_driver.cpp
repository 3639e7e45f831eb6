// The toolkit suite's driver for the Qt layer: QTest input to the widgets,
// their own rendering read back. The application object comes from
// test_support_qt (offscreen).
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include "../suite/toolkit_suite.h"
#include "window/widgets.h"

namespace suite {
namespace {

// Drives the real Qt widgets behind the suite's Driver interface and reports what they show.
// Controls are looked up by window handle and name. Input goes in through QTest or direct Qt
// calls, and most input methods then run the event loop through settle(), so that repaints and
// queued slots are done before the suite looks. The queries read live widget state, grabbed pixels
// or the accessibility tree. Colours leave as packed integers and roles as the toolkit's own enum,
// which keeps Qt types out of the suite's expectations.
std::uint32_t bgr(QColor c) {
  // Red sits in the low byte and blue in bits 16 to 23: QColor(255, 128, 0) becomes 0x0080FF.
  return static_cast<std::uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

class QtDriver final : public Driver {
 public:
  void start() override {}
  // qWait keeps processing events for the 20 ms, so timers and posted events due in that time run
  // too.
  void settle() override { QTest::qWait(20); }
  void click(window::WindowHandle w, std::string_view control, int x, int y) override {
    QTest::mouseClick(widget(w, control), Qt::LeftButton, {}, QPoint(x, y));
    settle();
  }
  void double_click(window::WindowHandle w, std::string_view control, int x, int y) override {
    QWidget* c = widget(w, control);
    const QPoint at(x, y);
    // Qt delivers a double click as press, release, double-click event in place of the second
    // press, and a final release. Nothing settles between the steps, so work queued by the first
    // click runs only after the whole sequence.
    QTest::mousePress(c, Qt::LeftButton, {}, at);
    QTest::mouseRelease(c, Qt::LeftButton, {}, at);
    QTest::mouseDClick(c, Qt::LeftButton, {}, at);
    QTest::mouseRelease(c, Qt::LeftButton, {}, at);
    settle();
  }
  // The code is cast straight to Qt::Key, which holds for digits and capital letters because both
  // use the ASCII value ('A' is 0x41). With no focused widget nothing is sent, but the wait still
  // happens.
  void alt_key(int vk) override {
    if (QWidget* to = QApplication::focusWidget())
      QTest::keyClick(to, static_cast<Qt::Key>(vk), Qt::AltModifier);
    settle();
  }
  void key(int vk, bool shift) override {
    QWidget* to = QApplication::focusWidget();
    if (!to) return;
    // Tab and Return need translating because Qt numbers them outside the ASCII range. Shift+Tab
    // has a key of its own in Qt, Key_Backtab, and is sent with the Shift modifier as well.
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
    // The target is near the bottom left corner of the window, in the window's own coordinates.
    QTest::mouseMove(top, QPoint(2, top->height() - 2));
    // The pointer left whatever it was over.
    for (QWidget* c : top->findChildren<QWidget*>())
      if (c->underMouse()) {
        // A simulated move need not produce the Leave that a real pointer would, so each child
        // still marked as under the mouse gets one. sendEvent delivers before it returns, which is
        // why the event can live on the stack.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(c, &leave);
      }
    settle();
  }
  void focus(window::WindowHandle w, std::string_view control) override {
    // The reason matters: a QLineEdit selects its whole text when focus comes by Tab or shortcut,
    // but not with OtherFocusReason, so selection() is not changed by this call.
    widget(w, control)->setFocus(Qt::OtherFocusReason);
    settle();
  }
  // Focus is application-wide, so the handle is not used; the result is empty when nothing has
  // focus.
  std::string focused(window::WindowHandle) override {
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName().toStdString() : std::string();
  }
  std::pair<int, int> selection(window::WindowHandle w, std::string_view control) override {
    auto* box = qobject_cast<QLineEdit*>(widget(w, control));
    // {-1, -1} marks a control that is not a line edit. Without a selection both numbers are the
    // caret position, since selectionStart() would give -1. The end is exclusive: the first two
    // characters selected give {0, 2}.
    if (!box) return {-1, -1};
    if (!box->hasSelectedText()) return {box->cursorPosition(), box->cursorPosition()};
    return {box->selectionStart(), box->selectionEnd()};
  }
  std::uint32_t colour_at(window::WindowHandle w, std::string_view control, int x, int y) override {
    QWidget* c = widget(w, control);
    const QImage img = c->grab().toImage();
    // x and y are logical, the grabbed image is in device pixels: at ratio 2 the point (3, 4) is
    // read at (6, 8).
    const qreal ratio = img.devicePixelRatio();
    return bgr(img.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
  }
  bool seen(window::WindowHandle w, std::string_view control) override {
    return widget(w, control)->isVisible();
  }
  std::wstring tool_tip(window::WindowHandle w, std::string_view control) override {
    return widget(w, control)->toolTip().toStdWString();
  }
  std::vector<std::uint32_t> ring(window::WindowHandle w, std::string_view control) override {
    QWidget* top = window::window_widget(w);
    QWidget* c = widget(w, control);
    // The whole window is grabbed, not the control, so whatever siblings or the parent paint over
    // the control's edge is included.
    const QImage img = top->grab().toImage();
    const qreal ratio = img.devicePixelRatio();
    const QRect r(c->mapTo(top, QPoint(0, 0)), c->size());
    std::vector<std::uint32_t> out;
    // Collects the control's outermost pixels row by row, one sample per logical pixel.
    // QRect::right() and bottom() are inclusive, so a 3 x 3 control gives 8 values, the centre
    // left out.
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (x == r.left() || x == r.right() || y == r.top() || y == r.bottom())
          out.push_back(
              bgr(img.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio))));
    return out;
  }
  Accessible accessible(window::WindowHandle w, std::string_view control) override {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget(w, control));
    if (!a) return {};
    QAccessibleActionInterface* act = a->actionInterface();
    // press is true only if the interface has an action interface that lists the press action;
    // press_accessible() relies on this before it dereferences that interface.
    return {.role = role_of(a->role()),
            .name = a->text(QAccessible::Name).toStdString(),
            .focusable = a->state().focusable != 0,
            .press = act && act->actionNames().contains(QAccessibleActionInterface::pressAction())};
  }
  bool press_accessible(window::WindowHandle w, std::string_view control) override {
    if (!accessible(w, control).press) return false;
    QAccessible::queryAccessibleInterface(widget(w, control))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    return true;
  }
  std::vector<Page> pages(window::WindowHandle w, std::string_view control) override {
    std::vector<Page> out;
    for (QAccessibleInterface* p : page_tabs(w, control))
      out.push_back({p->text(QAccessible::Name).toStdString(), p->state().selected != 0});
    return out;
  }
  // The index counts the same list that pages() returns, from 0. True means the action was
  // invoked; there is no settle() here, so work it queued may still be pending.
  bool choose_page(window::WindowHandle w, std::string_view control, int page) override {
    const std::vector<QAccessibleInterface*> tabs = page_tabs(w, control);
    if (page < 0 || page >= static_cast<int>(tabs.size())) return false;
    QAccessibleActionInterface* act = tabs[static_cast<std::size_t>(page)]->actionInterface();
    if (!act) return false;
    act->doAction(QAccessibleActionInterface::pressAction());
    return true;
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
  static window::AccessRole role_of(QAccessible::Role r) {
    using window::AccessRole;
    // Roles without a counterpart here come out as kNone.
    switch (r) {
      case QAccessible::EditableText:
        return AccessRole::kEditableText;
      case QAccessible::Graphic:
        return AccessRole::kGraphic;
      case QAccessible::Button:
        return AccessRole::kPushButton;
      case QAccessible::StaticText:
        return AccessRole::kStaticText;
      case QAccessible::Link:
        return AccessRole::kLink;
      case QAccessible::PageTabList:
        return AccessRole::kPageTabList;
      case QAccessible::PageTab:
        return AccessRole::kPageTab;
      default:
        return AccessRole::kNone;
    }
  }
  // Keeps the children in order but passes over those that are not tabs, so an index counts tabs
  // alone. The result is empty if the control has no accessible interface. Qt owns the interfaces;
  // callers must not delete them.
  static std::vector<QAccessibleInterface*> page_tabs(window::WindowHandle w,
                                                      std::string_view control) {
    std::vector<QAccessibleInterface*> out;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(widget(w, control));
    for (int k = 0; list && k < list->childCount(); ++k)
      if (QAccessibleInterface* c = list->child(k); c && c->role() == QAccessible::PageTab)
        out.push_back(c);
    return out;
  }
};

}  // namespace

// The one driver is built on the first call and lives until the process ends.
Driver& driver() {
  static QtDriver d;
  return d;
}

}  // namespace suite
