// The top-level widget of a loaded window: the window's native side for the
// runtime (window/toolkit.h), focus on activation, centring by the frame,
// the moment it opens, and a close that destroys the window once the event
// is done.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>
#include <map>

#include "window/toolkit.h"
#include "window/toolkit_calls.h"

namespace window::qt {

class MainWindow final : public QWidget, public NativeWindow {
  Q_OBJECT
 public:
  explicit MainWindow(WindowState& state);
  ~MainWindow() override;

  Rect outer_rect() const override;
  bool shown() const override { return !isHidden(); }
  void set_shown(bool shown) override { setVisible(shown); }
  bool enabled() const override { return isEnabled(); }
  void relay_events() override;
  void order_focus() override;
  int show_with_focus() override;
  int focused() const override;
  void focus(int index, Move how) override;
  // Called when the window system has handled the shown window's map
  // request, or by the loader for a window that loading leaves hidden.
  void post_mail() override;
  void close() override { QWidget::close(); }

  // Focus back on activation; the first of the focus order when none is remembered.
  void give_focus();
  // Once the window system has put its frame on, centre by the frame it reports.
  void centre_by_frame();
  void setVisible(bool visible) override;
  // Applies the writes that other threads left in the mailbox.
  Q_INVOKABLE void take_mail() { drain_mailbox(handle_of(state_).id); }

  // The description index of a widget of this window; -1 for the window
  // itself, nothing for a widget that is not one of its controls'.
  std::optional<int> index_of(const QObject* widget) const;
  WindowState& state() const { return state_; }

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

  QWidget* widget_at(int index) const;

  WindowState& state_;
  std::map<const QObject*, int> by_widget_;  // -1: the window itself
  QObject* relay_ = nullptr;
  bool centred_ = false;
  DestroyedFromOutside destroyed_{*this};
};

// The top-level widget of a window's native side.
inline MainWindow* main_window(const WindowState& s) {
  return static_cast<MainWindow*>(native_of(s));
}

}  // namespace window::qt
