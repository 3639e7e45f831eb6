// The top-level widget of a loaded window: the focus cycle over the focus
// order, focus on activation, centring by the frame, the moment it opens,
// and a close that destroys the window once the event is done.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>

#include "registry.h"

namespace window {

class MainWindow final : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(WindowState& state);

  // Moves the focus to the next (previous) visible, enabled control of the
  // focus order. A move by the keys selects the text of the box it reaches, as
  // Tab does; any other move selects nothing and leaves the caret at the end.
  enum class Move { kByKeys, kQuiet };
  void move_focus(bool forward, Move how = Move::kByKeys);
  // Focus back on activation; the first of the focus order when none is remembered.
  void give_focus();
  // Once the window system has put its frame on, centre by the frame it reports.
  void centre_by_frame();
  // Tells every control that the window is open; only the first call acts.
  // Called when the window system has handled the shown window's map
  // request, or by the loader for a window that loading leaves hidden.
  void open();
  void setVisible(bool visible) override;
  // Applies the writes that other threads left in the mailbox.
  Q_INVOKABLE void take_mail() { drain_mailbox(state_.handle.id); }

 protected:
  bool focusNextPrevChild(bool next) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // Another X client may destroy the window (XDestroyWindow, as a window
  // manager's kill or xdotool's windowclose does). The platform layer reports
  // no such thing to the widget, which would stay behind without a window
  // while the process ran on; seen here, it closes the window as the user
  // does, and the program ends in order.
  class DestroyedFromOutside final : public QAbstractNativeEventFilter {
   public:
    explicit DestroyedFromOutside(QWidget& top) : top_(top) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

   private:
    QWidget& top_;
  };

  WindowState& state_;
  bool centred_ = false;
  bool opened_ = false;
  DestroyedFromOutside destroyed_{*this};
};

}  // namespace window
