// Loading a window from its description, step by step: the window, its
// controls, their parents and stacking, the focus order, the events, the end
// of creation, the shown states, the created event and showing.
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

#include "accessibility.h"
#include "assets/assets.h"
#include "controls.h"
#include "controls/box_picture.h"
#include "events.h"
#include "main_window.h"
#include "platform.h"
#include "qt_text.h"
#include "registry.h"
#include "window/gbk.h"

namespace window {

namespace {

constexpr int kFirstChildId = 100, kChildIdStep = 10;

// The frame that the layout was drawn for: 3-pixel borders, a 19-pixel caption.
constexpr int kDrawnBorder = 3, kDrawnCaption = 19;

[[noreturn]] void load_failed(WindowHandle handle) {
  destroy_window(handle.id);
  fatal_error(std::nullopt, gbk("载入启动窗口失败"));
}

QWidget* widget_of(WindowState& s, std::size_t k) {
  return s.controls[k]->widget();
}

// 1. The window itself, hidden.
void create_top(WindowState& s) {
  const WindowRecord& wr = s.description->window;
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (wr.minimize_button) flags |= Qt::WindowMinimizeButtonHint;
  if (wr.maximize_button) flags |= Qt::WindowMaximizeButtonHint;
  if (wr.always_on_top) flags |= Qt::WindowStaysOnTopHint;
  s.top = new MainWindow(s);
  s.top->setWindowFlags(flags);
  s.top->setWindowTitle(gbk_to_qstring(wr.title));
  s.top->setFixedSize(wr.client.width, wr.client.height);
  QPalette pal = s.top->palette();
  pal.setColor(QPalette::Window, to_qcolor(wr.background));
  s.top->setPalette(pal);
  s.top->setAutoFillBackground(true);
  s.top->setFont(default_gui_font());
  if (auto icon = asset_picture(wr.icon); icon && !icon->frames.empty()) {
    // Both sizes, so a denser screen or a larger title bar takes the 2x image
    // rather than the 1x scaled up.
    QIcon both(QPixmap::fromImage(icon->frames[0]));
    if (auto dense = decode_box_picture_2x(wr.icon, *icon))
      both.addPixmap(QPixmap::fromImage(dense->frames[0]));
    s.top->setWindowIcon(both);
  }
  // Centred by the outer rectangle on the primary display's full size;
  // until a window manager reports its frame, the frame drawn for.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const int left = (screen.width() - wr.outer.width) / 2,
            top = (screen.height() - wr.outer.height) / 2;
  s.top->setGeometry(screen.x() + left + kDrawnBorder,
                     screen.y() + top + kDrawnBorder + kDrawnCaption, wr.client.width,
                     wr.client.height);
  s.top->setAccessibleName(gbk_to_qstring(wr.title));
  s.by_widget[s.top] = -1;
}

// The embedded pictures that the window and its controls show.
std::vector<std::string_view> pictures_of(const WindowDescription& d) {
  std::vector<std::string_view> names{d.window.icon};
  for (const ControlRecord& r : d.controls)
    std::visit(
        [&names](const auto& props) {
          if constexpr (requires { props.picture; }) names.push_back(props.picture);
        },
        r.props);
  return names;
}

// 2. The controls, hidden, from the last record back to the first.
void create_controls(WindowState& s) {
  const WindowDescription& d = *s.description;
  const WindowHandle handle = s.handle;
  s.controls.resize(d.controls.size());
  int child_id = kFirstChildId;
  for (std::size_t k = d.controls.size(); k-- > 0;) {
    const ControlRecord& r = d.controls[k];
    const std::string name(r.name);
    auto raise = [handle, name](int event) { fire_event(handle, name, event); };
    std::unique_ptr<Control> c = create_control(r, s.top, raise);
    if (!c) load_failed(handle);
    c->child_id = child_id;
    child_id += kChildIdStep;
    if (QWidget* w = c->widget()) {
      w->hide();
      w->setGeometry(r.rect.left, r.rect.top, r.rect.width, r.rect.height);
      if (auto* edit = dynamic_cast<EditBox*>(w); edit && r.rect.height < edit->min_line_height())
        w->resize(r.rect.width, edit->min_line_height());
      w->setEnabled(!(r.flags & kDisabled));
      w->setFocusPolicy(c->can_focus() ? ((r.flags & kTabStop) ? Qt::StrongFocus : Qt::ClickFocus)
                                       : Qt::NoFocus);
      w->setObjectName(utf8_to_qstring(r.name));
      w->setAccessibleDescription(utf8_to_qstring(r.name));
      if (w->accessibleName().isEmpty() && !dynamic_cast<TransLabel*>(w) &&
          !dynamic_cast<SuperBtn*>(w))
        w->setAccessibleName(utf8_to_qstring(r.name));
    }
    s.controls[k] = std::move(c);
  }
}

// 3. Each control into its parent; the pages of an advanced tab; stacking.
void place_controls(WindowState& s) {
  const WindowDescription& d = *s.description;
  const std::size_t n = d.controls.size();
  for (std::size_t k = 0; k < n; ++k) {
    const ControlRecord& r = d.controls[k];
    QWidget* w = widget_of(s, k);
    if (!w || r.parent.empty()) continue;
    const int p = find_control(d, r.parent);
    QWidget* holder = p < 0 ? nullptr : s.controls[static_cast<std::size_t>(p)]->holder();
    if (!holder) load_failed(s.handle);
    const QRect g = w->geometry();
    w->setParent(holder);
    w->setGeometry(g);
    w->hide();
  }
  for (std::size_t k = 0; k < n; ++k) {
    auto* tab = dynamic_cast<PageControl*>(widget_of(s, k));
    if (!tab) continue;
    int page = 0;
    for (std::string_view child : d.controls[k].children) {
      if (child.empty()) {
        ++page;
        continue;
      }
      const int c = find_control(d, child);
      if (c >= 0 && widget_of(s, static_cast<std::size_t>(c)))
        tab->add_to_page(widget_of(s, static_cast<std::size_t>(c)), page);
    }
  }
  // Earlier in the description lies in front: raise from the last to the first.
  for (std::size_t k = n; k-- > 0;)
    if (QWidget* w = widget_of(s, k)) w->raise();
}

// The focus order: tab-order key, then falling description order.
void order_focus(WindowState& s) {
  const WindowDescription& d = *s.description;
  for (std::size_t k = 0; k < d.controls.size(); ++k) {
    const ControlRecord& r = d.controls[k];
    if (s.controls[k]->can_focus() && (r.flags & kVisible) && !(r.flags & kDisabled) &&
        (r.flags & kTabStop))
      s.focus_order.push_back(static_cast<int>(k));
  }
  std::stable_sort(s.focus_order.begin(), s.focus_order.end(), [&d](int a, int b) {
    const int ka = d.controls[static_cast<std::size_t>(a)].tab_key,
              kb = d.controls[static_cast<std::size_t>(b)].tab_key;
    return ka != kb ? ka < kb : a > b;
  });
  QWidget* prev = nullptr;
  for (int i : s.focus_order) {
    QWidget* w = widget_of(s, static_cast<std::size_t>(i));
    if (prev) QWidget::setTabOrder(prev, w);
    prev = w;
  }
}

// Common events and the window's keys.
void relay_events(WindowState& s) {
  QObject* relay = make_event_relay(s);
  s.top->installEventFilter(relay);
  for (std::size_t k = 0; k < s.controls.size(); ++k)
    if (QWidget* w = widget_of(s, k)) {
      s.by_widget[w] = static_cast<int>(k);
      w->installEventFilter(relay);
    }
}

// 5. Show the controls whose visible bit is set; a later page's stay hidden.
void show_controls(WindowState& s) {
  for (std::size_t k = 0; k < s.controls.size(); ++k) {
    QWidget* w = widget_of(s, k);
    if (!w) continue;
    set_control_shown(w, (s.description->controls[k].flags & kVisible) != 0);
  }
  for (auto& c : s.controls)
    if (auto* tab = dynamic_cast<PageControl*>(c->widget())) tab->select(tab->current());
}

// 8. Show the window; the focus event at the control that holds the focus.
void show_window(WindowState& s) {
  s.top->show();
  s.top->give_focus();
  QWidget* f = s.top->focusWidget();
  if (!f) return;
  auto it = s.by_widget.find(f);
  if (it != s.by_widget.end() && it->second >= 0)
    fire_event(s.handle, s.description->controls[static_cast<std::size_t>(it->second)].name,
               event::kFocusGained);
}

}  // namespace

WindowHandle load_window(const WindowDescription& d, HandlerRegistry handlers) {
  // Decoded beside the steps below; each control waits only for its own.
  PicturesAhead pictures(pictures_of(d));
  install_accessibility();
  auto state = std::make_shared<WindowState>();
  WindowState& s = *state;
  s.description = &d;
  s.handlers = std::move(handlers);

  create_top(s);
  const WindowHandle handle = register_window(state);
  create_controls(s);
  place_controls(s);
  order_focus(s);
  relay_events(s);
  // 4. Creation complete.
  for (auto& c : s.controls) c->finish_creation();
  show_controls(s);

  // 6. The created event, while the window is still hidden; 7. its position
  // and size made known.
  fire_event(handle, {}, event::kCreated);
  if (window_exists(handle)) {
    fire_event(handle, {}, event::kPositionKnown);
    fire_event(handle, {}, event::kSizeKnown);
  }
  if (window_exists(handle) && d.window.visible) show_window(s);
  // A window that loading leaves hidden never opens on screen: its timers
  // run from the end of loading.
  if (window_exists(handle) && !d.window.visible) s.top->open();
  return handle;
}

}  // namespace window
