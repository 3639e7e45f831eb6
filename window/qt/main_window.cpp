#include "main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <cstdlib>

#include <xcb/xcb.h>

#include "controls/control.h"
#include "event_relay.h"

namespace window::qt {

MainWindow::MainWindow(WindowState& state) : state_(state) {
  setAttribute(Qt::WA_QuitOnClose);
  QCoreApplication::instance()->installNativeEventFilter(&destroyed_);
  by_widget_[this] = -1;
}

MainWindow::~MainWindow() {
  // The controls' widgets go after this object's members: their last events
  // must not reach the relay, which reads the members.
  delete relay_;
}

QWidget* MainWindow::widget_at(int index) const {
  return qt_control(control_at(state_, static_cast<std::size_t>(index))).widget();
}

std::optional<int> MainWindow::index_of(const QObject* widget) const {
  auto it = by_widget_.find(widget);
  if (it == by_widget_.end()) return std::nullopt;
  return it->second;
}

Rect MainWindow::outer_rect() const {
  const QRect f = frameGeometry();
  return {f.x(), f.y(), f.width(), f.height()};
}

void MainWindow::relay_events() {
  QObject* relay = relay_ = make_event_relay(state_);
  installEventFilter(relay);
  for (std::size_t k = 0; k < controls_of(state_).size(); ++k)
    if (QWidget* w = widget_at(static_cast<int>(k))) {
      by_widget_[w] = static_cast<int>(k);
      w->installEventFilter(relay);
      // A press belongs to the control under the pointer alone: one that the
      // control leaves unused does not go on to its holders as theirs too.
      w->setAttribute(Qt::WA_NoMousePropagation);
    }
}

void MainWindow::order_focus() {
  QWidget* prev = nullptr;
  for (int i : focus_order_of(state_)) {
    QWidget* w = widget_at(i);
    if (prev) QWidget::setTabOrder(prev, w);
    prev = w;
  }
}

int MainWindow::show_with_focus() {
  show();
  give_focus();
  return focused();
}

int MainWindow::focused() const {
  const std::optional<int> i = index_of(focusWidget());
  return i.value_or(-1);
}

void MainWindow::focus(int index, Move how) {
  widget_at(index)->setFocus(how == Move::kTab       ? Qt::TabFocusReason
                             : how == Move::kBackTab ? Qt::BacktabFocusReason
                                                     : Qt::OtherFocusReason);
}

void MainWindow::give_focus() {
  if (focusWidget() || focus_order_of(state_).empty()) return;
  widget_at(focus_order_of(state_).front())->setFocus(Qt::ActiveWindowFocusReason);
}

void MainWindow::centre_by_frame() {
  const QRect frame = frameGeometry();
  if (frame.size() == geometry().size()) return;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  move(screen.x() + (screen.width() - frame.width()) / 2,
       screen.y() + (screen.height() - frame.height()) / 2);
}

bool MainWindow::focusNextPrevChild(bool next) {
  // Tab and Shift+Tab never get here: the event relay moves the focus for
  // them. Qt asks for this move when the control with the focus is hidden or
  // disabled (a tab switch hides a whole page); the user pressed no key, so
  // no text of the box it lands in may be selected, lest the next key typed
  // replace it.
  move_focus(state_, next, false);
  return true;
}

void MainWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) give_focus();
  QWidget::changeEvent(e);
}

void MainWindow::post_mail() {
  // Invoked by name, so the queued call carries no data of ours: the first
  // thing the UI thread reads of this write is the mailbox, under its lock.
  QMetaObject::invokeMethod(this, "take_mail", Qt::QueuedConnection);
}

void MainWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!centred_) {
    centred_ = true;
    QTimer::singleShot(100, this, [this] { centre_by_frame(); });
  }
}

void MainWindow::setVisible(bool visible) {
  QWidget::setVisible(visible);
  if (!visible || is_open(state_)) return;
  // The window opens when it is shown, whether or not it is ever painted: a
  // window manager may keep it iconic or on another workspace. Showing has
  // queued the map request; the round trip sends it and returns once the X
  // server has handled it, so no timer counts from before the window is there.
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
    if (xcb_connection_t* c = x11->connection())
      std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  open_window(state_);
}

bool MainWindow::DestroyedFromOutside::nativeEventFilter(const QByteArray& type, void* message,
                                                         qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // Only the server's own report counts: a copy that a client sent (high bit
  // set) does not mean the window is gone.
  if (event->response_type != XCB_DESTROY_NOTIFY) return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  if (top_.internalWinId() == 0 || destroyed->window != top_.internalWinId()) return false;
  QMetaObject::invokeMethod(
      &top_, [top = &top_] { top->close(); }, Qt::QueuedConnection);
  return false;
}

void MainWindow::closeEvent(QCloseEvent* e) {
  e->accept();
  const std::uint32_t id = handle_of(state_).id;
  QMetaObject::invokeMethod(
      qApp, [id] { destroy_window(id); }, Qt::QueuedConnection);
}

}  // namespace window::qt
