// The top-level widget of a loaded window: the focus cycle over the focus
// order, focus on activation, centring by the frame, and a close that
// destroys the window once the event is done.
#pragma once

#include <QWidget>

#include "registry.h"

namespace window {

class MainWindow final : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(WindowState& state) : state_(state) { setAttribute(Qt::WA_QuitOnClose); }

  // Moves the focus to the next (previous) visible, enabled control of the
  // focus order.
  void move_focus(bool forward);
  // Focus back on activation; the first of the focus order when none is remembered.
  void give_focus();
  // Once the window system has put its frame on, centre by the frame it reports.
  void centre_by_frame();
  // Applies the writes that other threads left in the mailbox.
  Q_INVOKABLE void take_mail() { drain_mailbox(state_.handle.id); }

 protected:
  bool focusNextPrevChild(bool next) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  WindowState& state_;
  bool centred_ = false;
};

}  // namespace window
