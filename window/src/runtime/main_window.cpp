#include "main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace window {

void MainWindow::move_focus(bool forward) {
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
    if (w->isVisible() && w->isEnabled()) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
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
  move_focus(next);
  return true;
}

void MainWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) give_focus();
  QWidget::changeEvent(e);
}

void MainWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!centred_) {
    centred_ = true;
    QTimer::singleShot(100, this, [this] { centre_by_frame(); });
  }
}

void MainWindow::closeEvent(QCloseEvent* e) {
  e->accept();
  const std::uint32_t id = state_.handle.id;
  QMetaObject::invokeMethod(
      qApp, [id] { destroy_window(id); }, Qt::QueuedConnection);
}

}  // namespace window
