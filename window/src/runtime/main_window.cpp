#include "main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <cstdlib>

#include <xcb/xcb.h>

namespace window {

MainWindow::MainWindow(WindowState& state) : state_(state) {
  setAttribute(Qt::WA_QuitOnClose);
  QCoreApplication::instance()->installNativeEventFilter(&destroyed_);
}

void MainWindow::move_focus(bool forward, Move how) {
  const std::vector<int>& order = state_.focus_order;
  if (order.empty()) return;
  QWidget* current = focusWidget();
  int at = -1;
  for (std::size_t i = 0; i < order.size(); ++i)
    if (state_.controls[static_cast<std::size_t>(order[i])]->widget() == current)
      at = static_cast<int>(i);
  const int n = static_cast<int>(order.size());
  for (int step = 1; step <= n; ++step) {
    const int i =
        at < 0 ? (forward ? step - 1 : n - step) : ((at + (forward ? step : -step)) % n + n) % n;
    QWidget* w =
        state_.controls[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]->widget();
    if (!w->isVisible() || !w->isEnabled()) continue;
    if (how == Move::kByKeys) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    } else {
      w->setFocus(Qt::OtherFocusReason);
      if (auto* box = qobject_cast<QLineEdit*>(w)) {
        box->deselect();
        box->end(false);
      }
    }
    return;
  }
}

void MainWindow::give_focus() {
  if (focusWidget() || state_.focus_order.empty()) return;
  state_.controls[static_cast<std::size_t>(state_.focus_order.front())]->widget()->setFocus(
      Qt::ActiveWindowFocusReason);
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
  move_focus(next, Move::kQuiet);
  return true;
}

void MainWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) give_focus();
  QWidget::changeEvent(e);
}

void MainWindow::open() {
  if (opened_) return;
  opened_ = true;
  for (auto& c : state_.controls) c->window_opened();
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
  if (!visible || opened_) return;
  // The window opens when it is shown, whether or not it is ever painted: a
  // window manager may keep it iconic or on another workspace. Showing has
  // queued the map request; the round trip sends it and returns once the X
  // server has handled it, so no timer counts from before the window is there.
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
    if (xcb_connection_t* c = x11->connection())
      std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  open();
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
  const std::uint32_t id = state_.handle.id;
  QMetaObject::invokeMethod(
      qApp, [id] { destroy_window(id); }, Qt::QueuedConnection);
}

}  // namespace window
