// The Qt toolkit under the shared runtime: the top-level widget, a control's
// widget set up from its record, the thread rule, the loop and the error box.
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <optional>
#include <utility>

#include "accessibility.h"
#include "controls.h"
#include "controls/box_picture.h"
#include "main_window.h"
#include "platform.h"
#include "qt_text.h"

namespace window::qt {
namespace {

// The frame that the layout was drawn for: 3-pixel borders, a 19-pixel caption.
constexpr int kDrawnBorder = 3, kDrawnCaption = 19;

class QtToolkit final : public Toolkit {
 public:
  bool on_ui_thread() const override {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
  }

  void before_first_window() override { install_accessibility(); }

  std::unique_ptr<NativeWindow> make_window(WindowState& s, StartPictures& pictures) override;

  // A line edit lays out its empty text while its base class is built,
  // before the box sets its own font, in the application's font. While a
  // window's controls are made that font is the window's, whose face is
  // loaded already, so no face is loaded for that layout alone; menus, tool
  // tips and message boxes keep the application's own.
  bool controls_made(WindowState&, StartPictures&) override {
    restore_application_font();
    return true;
  }
  void restore_application_font() {
    if (application_font_) QApplication::setFont(*std::exchange(application_font_, std::nullopt));
  }

  // A widget has no child identifier of its own: Control::child_id holds it.
  std::unique_ptr<Control> make_control(const ControlRecord& r, NativeWindow& window,
                                        StartPictures& pictures, RaiseEvent raise) override;

  void run_loop() override { QApplication::exec(); }

  void error_box(const std::string& text) override {
    if (on_ui_thread() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
      // A load that fails while its controls are made reports it in the
      // application's own font.
      restore_application_font();
      QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), gbk_to_qstring(text),
                      QMessageBox::Ok);
      box.setObjectName(QStringLiteral("fatal_error"));
      // Above the main window, which stays on top itself.
      box.setWindowFlag(Qt::WindowStaysOnTopHint);
      box.exec();
    } else {
      std::fputs(gbk_to_qstring(text).toLocal8Bit().constData(), stderr);
    }
  }

 private:
  std::optional<QFont> application_font_;
};

std::unique_ptr<NativeWindow> QtToolkit::make_window(WindowState& s, StartPictures& pictures) {
  const WindowRecord& wr = description_of(s).window;
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (wr.minimize_button) flags |= Qt::WindowMinimizeButtonHint;
  if (wr.maximize_button) flags |= Qt::WindowMaximizeButtonHint;
  if (wr.always_on_top) flags |= Qt::WindowStaysOnTopHint;
  if (!application_font_) application_font_ = QApplication::font();
  const QFont gui_font = default_gui_font();
  QApplication::setFont(gui_font);
  auto top = std::make_unique<MainWindow>(s);
  top->setWindowFlags(flags);
  top->setWindowTitle(gbk_to_qstring(wr.title));
  top->setFixedSize(wr.client.width, wr.client.height);
  QPalette pal = top->palette();
  pal.setColor(QPalette::Window, to_qcolor(wr.background));
  top->setPalette(pal);
  top->setAutoFillBackground(true);
  top->setFont(gui_font);
  if (auto icon = asset_picture(wr.icon, &pictures); icon && !icon->frames.empty()) {
    // Both sizes, so a denser screen or a larger title bar takes the 2x image
    // rather than the 1x scaled up.
    QIcon both(QPixmap::fromImage(icon->frames[0]));
    if (auto dense = decode_box_picture_2x(wr.icon, *icon))
      both.addPixmap(QPixmap::fromImage(dense->frames[0]));
    top->setWindowIcon(both);
  }
  // Centred by the outer rectangle on the primary display's full size;
  // until a window manager reports its frame, the frame drawn for.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const int left = (screen.width() - wr.outer.width) / 2,
            up = (screen.height() - wr.outer.height) / 2;
  top->setGeometry(screen.x() + left + kDrawnBorder, screen.y() + up + kDrawnBorder + kDrawnCaption,
                   wr.client.width, wr.client.height);
  top->setAccessibleName(gbk_to_qstring(wr.title));
  return top;
}

std::unique_ptr<Control> QtToolkit::make_control(const ControlRecord& r, NativeWindow& window,
                                                 StartPictures& pictures, RaiseEvent raise) {
  auto* top = static_cast<MainWindow*>(&window);
  std::unique_ptr<QtControl> c = create_control(r, top, &pictures, std::move(raise));
  if (!c) return nullptr;
  if (QWidget* w = c->widget()) {
    w->hide();
    w->setGeometry(r.rect.left, r.rect.top, r.rect.width, r.rect.height);
    if (const int h = c->made_height(r.rect.height); h != r.rect.height) w->resize(r.rect.width, h);
    w->setEnabled(!(r.flags & kDisabled));
    w->setFocusPolicy(c->can_focus() ? ((r.flags & kTabStop) ? Qt::StrongFocus : Qt::ClickFocus)
                                     : Qt::NoFocus);
    w->setObjectName(utf8_to_qstring(r.name));
    w->setAccessibleDescription(utf8_to_qstring(r.name));
    // A kind that names itself from its caption keeps that name.
    if (w->accessibleName().isEmpty() && !c->names_itself())
      w->setAccessibleName(utf8_to_qstring(r.name));
  }
  return c;
}

}  // namespace
}  // namespace window::qt

namespace window {

Toolkit& toolkit() {
  static qt::QtToolkit tk;
  return tk;
}

}  // namespace window
