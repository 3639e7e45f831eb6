// The control kinds as child windows: edit boxes and buttons of the system's
// own classes, picture boxes, transparent labels and the advanced tab of this
// layer's classes, timers on the top-level window.

#include <algorithm>
#include <cstring>

#include <oleacc.h>

#include "assets/assets.h"
#include "decode/placement.h"
#include "win32_window.h"
#include "window/gbk.h"
#include "window/interval_timer.h"

namespace window::win32 {
namespace {

constexpr DWORD kChild = WS_CHILD | WS_CLIPSIBLINGS;

std::wstring window_text(HWND h) {
  const int n = GetWindowTextLengthW(h);
  std::wstring t(static_cast<std::size_t>(n) + 1, L'\0');
  GetWindowTextW(h, t.data(), n + 1);
  t.resize(static_cast<std::size_t>(n));
  return t;
}

// The child window of control `c` at its rectangle, scaled to the window's
// screen; visible from its making when the control starts shown (the window
// itself is still hidden), which asks less of the system than a show after.
HWND create_child(const Win32Control& c, const wchar_t* cls, const std::wstring& text, DWORD style,
                  HWND parent, int id) {
  const Win32Window& w = c.window();
  const Rect r = c.rect();
  if (c.record().flags & kVisible) style |= WS_VISIBLE;
  return CreateWindowExW(0, cls, text.c_str(), kChild | style, w.px(r.left), w.px(r.top),
                         w.px(r.width), w.px(r.height), parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance(), nullptr);
}

std::optional<Picture> asset_picture_named(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::span<const std::uint8_t> b = assets::get(name);
  return decode_bytes(Bytes(b.begin(), b.end()));
}

// The 2x render beside an embedded picture (NAME@2x.EXT), for screens above
// 100 %, when it is exactly twice the picture in each direction.
std::optional<Picture> dense_picture(std::string_view name, const std::optional<Picture>& base) {
  if (name.empty() || !base || base->empty()) return std::nullopt;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string dense(name.substr(0, dot));
  dense += "@2x";
  dense += name.substr(dot);
  std::optional<Picture> p = asset_picture_named(dense);
  if (!p || p->decoded.frames.size() != base->decoded.frames.size()) return std::nullopt;
  for (std::size_t i = 0; i < p->decoded.frames.size(); ++i)
    if (p->decoded.frames[i].width != 2 * base->decoded.frames[i].width ||
        p->decoded.frames[i].height != 2 * base->decoded.frames[i].height)
      return std::nullopt;
  return p;
}

// Draws the picture's frame into the box (its pixels) as a display mode
// places it, the picture's size scaled with the screen; `dense`, its 2x
// render, gives the pixels above 100 %: shrinking the larger render keeps
// more of the drawing than growing the smaller one.
void draw_placed(const Win32Window& w, HDC dc, const Picture& p, const Picture* dense,
                 std::size_t frame, int mode, RECT box, COLORREF background) {
  if (p.empty()) return;
  const std::size_t i = std::min(frame, p.decoded.frames.size() - 1);
  const decode::Frame& f = p.decoded.frames[i];
  const SIZE shown{w.px(f.width), w.px(f.height)};
  const decode::Rect at =
      decode::place_picture(mode, box.right - box.left, box.bottom - box.top, shown.cx, shown.cy);
  RECT dest{box.left + at.x, box.top + at.y, box.left + at.x + at.width,
            box.top + at.y + at.height};
  const bool use_dense = dense && w.dpi() > 96 && i < dense->decoded.frames.size();
  draw_frame(dc, use_dense ? dense->decoded.frames[i] : f, dest, background, box, shown);
}

void fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// Paints what lies under `child` in its parent into `dc`, in the child's
// coordinates.
void paint_under(Win32Window& s, HWND child, HDC dc) {
  HWND parent = GetParent(child);
  POINT origin{0, 0};
  MapWindowPoints(child, parent, &origin, 1);
  const int saved = SaveDC(dc);
  SetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
  if (Win32Control* p = s.control_of(parent)) {
    p->paint_background(dc);
  } else {
    RECT r{};
    GetClientRect(parent, &r);
    fill(dc, r, colour_ref(s.state().description->window.background));
  }
  RestoreDC(dc, saved);
}

// The memory bitmap a transparent label is composed in before it goes to
// the screen: one for every label, kept and grown to the largest asked for,
// as making a bitmap and its DC costs more than a label's drawing. UI thread
// only; each paint covers the part it puts.
class Scratch {
 public:
  // A size to come: the first bitmap is made as large at once, not grown
  // paint by paint (each bitmap of the screen's kind is asked of the system).
  void reserve(LONG width, LONG height) {
    reserved_ = {std::max(width, reserved_.cx), std::max(height, reserved_.cy)};
  }
  HDC dc_for(HDC like, LONG width, LONG height) {
    width = std::max({width, reserved_.cx, LONG{1}});
    height = std::max({height, reserved_.cy, LONG{1}});
    if (!mem_) mem_ = CreateCompatibleDC(like);
    if (width > size_.cx || height > size_.cy) {
      size_ = {std::max(width, size_.cx), std::max(height, size_.cy)};
      HBITMAP grown = CreateCompatibleBitmap(like, size_.cx, size_.cy);
      HGDIOBJ old = SelectObject(mem_, grown);
      if (bitmap_) DeleteObject(old);
      bitmap_ = grown;
    }
    return mem_;
  }

 private:
  HDC mem_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  SIZE size_{}, reserved_{};
};

Scratch& label_scratch() {
  static Scratch scratch;
  return scratch;
}

// Parent side of the children's notifications: forwarded to the child's control.
std::optional<LRESULT> forward_to_child(Win32Window& s, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_COMMAND && msg != WM_DRAWITEM && msg != WM_CTLCOLOREDIT && msg != WM_CTLCOLORSTATIC)
    return std::nullopt;
  HWND child = msg == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lp)->hwndItem
                                  : reinterpret_cast<HWND>(lp);
  if (Win32Control* c = s.control_of(child)) return c->from_parent(msg, wp, lp);
  return std::nullopt;
}

// The painting messages of a kind that draws itself: no background erase (the
// paint covers the whole client area), WM_PAINT and WM_PRINTCLIENT through
// its paint(HDC).
template <typename Drawn>
std::optional<LRESULT> paint_message(Drawn& control, HWND h, UINT msg, WPARAM wp) {
  switch (msg) {
    case WM_NCPAINT:
      return 0;  // no frame: nothing lies outside the client area
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      control.paint(dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      control.paint(reinterpret_cast<HDC>(wp));
      return 0;
  }
  return std::nullopt;
}

// The kinds of the system's classes are made without a border: their
// frames, where they have one, are drawn in the client area, so there is
// no non-client area to paint.
LRESULT skip_frame(bool& done) {
  done = true;
  return 0;
}

// ---------------------------------------------------------------- edit box

class EditBox final : public Win32Control {
 public:
  EditBox(Win32Window& w, int i, const ControlRecord& r, RaiseEvent raise)
      : Win32Control(w, i, r, std::move(raise)), props_(std::get<EditBoxProps>(r.props)) {}
  ~EditBox() override {
    if (brush_) DeleteObject(brush_);
  }
  bool create(HWND parent, int id, PicturesAhead&) override {
    hwnd_ = create_child(*this, L"EDIT", L"", ES_AUTOHSCROLL | ES_LEFT, parent, id);
    if (!hwnd_) return false;
    brush_ = CreateSolidBrush(colour_ref(props_.background));
    apply_dpi();
    return true;
  }
  void apply_dpi() override {
    font_ = font_for(props_.font, window_.dpi());
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    const int margin = window_.px(2);
    SendMessageW(hwnd_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
    // One line of the font, ascent plus descent, and the edges: a box drawn
    // lower grows to it.
    HDC dc = measuring_dc();
    HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    const int line = tm.tmHeight + 2 * window_.px(kEdgeHeight);
    int height = window_.px(rect_.height);
    if (height < line) {
      height = line;
      rect_.height = window_.logical(line);
    }
    RECT now{};
    GetWindowRect(hwnd_, &now);
    if (now.right - now.left != window_.px(rect_.width) || now.bottom - now.top != height)
      SetWindowPos(hwnd_, nullptr, 0, 0, window_.px(rect_.width), height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  bool can_focus() const override { return true; }
  long accessible_role() const override { return ROLE_SYSTEM_TEXT; }
  Value get(int number) const override {
    if (number == prop::kContent) return from_wide(window_text(hwnd_));
    return std::int32_t{0};
  }
  void set(int number, const Value& v) override {
    if (number == prop::kContent) SetWindowTextW(hwnd_, to_wide(to_text(v)).c_str());
  }
  std::optional<LRESULT> from_parent(UINT msg, WPARAM wp, LPARAM) override {
    if (msg != WM_CTLCOLOREDIT && msg != WM_CTLCOLORSTATIC) return std::nullopt;
    HDC dc = reinterpret_cast<HDC>(wp);
    SetTextColor(dc, colour_ref(props_.text_colour));
    SetBkColor(dc, colour_ref(props_.background));
    return reinterpret_cast<LRESULT>(brush_);
  }
  LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool& done) override {
    if (msg == WM_NCPAINT) return skip_frame(done);
    if (msg != WM_PAINT) return Win32Control::handle(h, msg, wp, lp, done);
    // A plain 1-pixel frame in the grey of a themed edit border, so the
    // empty boxes show on the black panels.
    const LRESULT r = call_base(h, msg, wp, lp);
    HDC dc = GetDC(h);
    RECT rc{};
    GetClientRect(h, &rc);
    HBRUSH b = CreateSolidBrush(RGB(0x7A, 0x7A, 0x7A));
    FrameRect(dc, &rc, b);
    DeleteObject(b);
    ReleaseDC(h, dc);
    done = true;
    return r;
  }

 private:
  EditBoxProps props_;
  HFONT font_ = nullptr;
  HBRUSH brush_ = nullptr;
};

// ---------------------------------------------------------------- picture box

// A picture property's bytes with their decoded picture, from the writer's thread.
struct DecodedPicture final : Prepared {
  Bytes bytes;
  std::optional<Picture> picture;
};

class PicBox;
// The boxes by their records, for writers on other threads to ask whether a
// box shows their bytes already.
std::mutex g_boxes_mutex;
std::map<const ControlRecord*, const PicBox*> g_boxes;

LRESULT CALLBACK box_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

class PicBox final : public Win32Control {
 public:
  WNDPROC own_proc() const override { return box_proc; }
  PicBox(Win32Window& w, int i, const ControlRecord& r, RaiseEvent raise)
      : Win32Control(w, i, r, std::move(raise)), props_(std::get<PicBoxProps>(r.props)) {
    mode_ = props_.display_mode;
    background_ = props_.background;
    animate_ = props_.animate;
    if (!props_.picture.empty()) {
      const auto b = assets::get(props_.picture);
      bytes_.assign(b.begin(), b.end());
    }
    std::lock_guard lock(g_boxes_mutex);
    g_boxes[&r] = this;
  }
  bool create(HWND parent, int id, PicturesAhead& pictures) override {
    hwnd_ = create_child(*this, kBoxClass, L"", WS_CLIPCHILDREN, parent, id);
    if (!hwnd_) return false;
    own_window(hwnd_, *this);
    if (!props_.picture.empty()) picture_ = pictures.picture(props_.picture);
    apply_dpi();
    return true;
  }
  Value get(int number) const override {
    switch (number) {
      case prop::kDisplayMode:
        return mode_;
      case prop::kBackground:
        return Colour{background_};
      case prop::kPicture:
        return bytes_;
      case prop::kAnimate:
        return animate_;
    }
    return std::int32_t{0};
  }
  void set(int number, const Value& v) override {
    switch (number) {
      case prop::kDisplayMode:
        mode_ = std::clamp(to_int(v), 0, 2);
        break;
      case prop::kBackground:
        background_ = to_colour(v);
        break;
      case prop::kPicture: {
        Bytes bytes = to_bytes(v);
        std::optional<Picture> picture;
        if (!same_bytes(bytes)) picture = decode_bytes(bytes);
        adopt_picture(std::move(bytes), std::move(picture));
        return;
      }
      case prop::kAnimate:
        animate_ = to_bool(v);
        restart_animation();
        break;
      default:
        return;
    }
    redraw_all();
  }
  long accessible_role() const override { return ROLE_SYSTEM_GRAPHIC; }
  // Whether `bytes` are the picture shown already (decoding them again would
  // give what is shown); safe on any thread.
  bool shows_bytes(const Bytes& bytes) const {
    std::lock_guard lock(shown_mutex_);
    return shown_ && *shown_ == bytes;
  }
  // The bytes and the frames move into the box; nothing is copied.
  void adopt(int number, std::unique_ptr<Prepared> ready) override {
    if (number != prop::kPicture) return;
    auto& decoded = static_cast<DecodedPicture&>(*ready);
    adopt_picture(std::move(decoded.bytes), std::move(decoded.picture));
  }
  void adopt_picture(Bytes bytes, std::optional<Picture> picture) {
    // The bytes shown already (a fetch bringing the same banner again) give
    // the same frames: those decoded and composed stay, the animation starts
    // over.
    const bool same = same_bytes(bytes);
    if (!same) {
      bytes_ = std::move(bytes);
      picture_ = std::move(picture);
      std::lock_guard lock(shown_mutex_);
      shown_ = std::make_shared<const Bytes>(bytes_);
    }
    from_description_ = false;
    dense_.reset();
    frame_ = 0;
    restart_animation();
    if (same)
      show_frame();
    else
      redraw_all();
  }
  void window_opened() override {
    opened_ = true;
    restart_animation();
  }
  // The embedded picture's 2x render, decoded once the screen is above 100 %.
  void apply_dpi() override {
    if (window_.dpi() > 96 && !dense_tried_ && from_description_) {
      dense_tried_ = true;
      dense_ = dense_picture(props_.picture, picture_);
      drop_composed();
    }
  }
  void paint_background(HDC dc) override { paint(dc); }

  // The background, then the picture. A box that holds controls has them
  // composed once into a bitmap of the box's size and put from there: the
  // transparent labels over the box take their background from it at each
  // of their paints. An animation keeps one such bitmap for each frame, so
  // that a frame shown again is only put. A still box with nothing in it
  // draws straight into the screen: it paints seldom, and a bitmap of its
  // size would be kept for nothing.
  void paint(HDC dc) {
    RECT r{};
    GetClientRect(hwnd_, &r);
    const std::size_t frames =
        picture_ ? std::max<std::size_t>(picture_->decoded.frames.size(), 1) : 1;
    if (frames < 2 && !GetWindow(hwnd_, GW_CHILD)) {
      drop_composed();
      draw(dc, r);
      return;
    }
    if (composed_size_.cx != r.right || composed_size_.cy != r.bottom) drop_composed();
    if (composed_.size() != frames) {
      drop_composed();
      composed_.assign(frames, Composed{});
    }
    const std::size_t at = std::min(frame_, frames - 1);
    if (!composed_[at].dc) composed_[at] = compose(dc, r);
    composed_size_ = {r.right, r.bottom};
    BitBlt(dc, 0, 0, r.right, r.bottom, composed_[at].dc, 0, 0, SRCCOPY);
  }
  ~PicBox() override {
    drop_composed();
    std::lock_guard lock(g_boxes_mutex);
    if (auto it = g_boxes.find(&record()); it != g_boxes.end() && it->second == this)
      g_boxes.erase(it);
  }

  void tick() {
    if (!picture_ || picture_->decoded.frames.size() < 2) return;
    frame_ = (frame_ + 1) % picture_->decoded.frames.size();
    show_frame();
    schedule();
  }

 private:
  static constexpr UINT_PTR kFrameTimer = 1;
  // A picture set at run time (the description's own counts as another).
  bool same_bytes(const Bytes& bytes) const { return !from_description_ && bytes == bytes_; }
  void restart_animation() {
    KillTimer(hwnd_, kFrameTimer);
    timer_delay_ = 0;
    if (opened_ && animate_) schedule();
  }
  // The frame timer keeps running while the frames' delays are alike (a
  // timer repeats), and is set again only for a frame of another delay.
  void schedule() {
    if (!animate_ || !picture_ || picture_->decoded.frames.size() < 2) return;
    const int delay = std::max(picture_->decoded.frames[frame_].delay_ms, 10);
    if (delay == timer_delay_) return;
    SetTimer(hwnd_, kFrameTimer, static_cast<UINT>(delay), nullptr);
    timer_delay_ = delay;
  }
  // The frame now due, its composed bitmap unchanged. With no label over the
  // box, it goes to the screen at once: a whole paint cycle (the
  // invalidation, the message, the update region) costs several times the
  // put itself. A label over it repaints from the box, so that goes by a
  // paint of both.
  void show_frame() {
    if (GetWindow(hwnd_, GW_CHILD)) {
      RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    } else if (IsWindowVisible(hwnd_)) {
      HDC dc = GetDC(hwnd_);
      paint(dc);
      ReleaseDC(hwnd_, dc);
    }
  }
  void draw(HDC dc, const RECT& r) {
    const COLORREF back = colour_ref(background_);
    fill(dc, r, back);
    if (picture_)
      draw_placed(window_, dc, *picture_, dense_ ? &*dense_ : nullptr, frame_, mode_, r, back);
  }
  // A frame composed, in a DC of its own that keeps it selected: selecting
  // a bitmap into a DC resets the DC's objects and costs more than the put.
  struct Composed {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ first = nullptr;  // the DC's own bitmap, selected back at the end
  };
  Composed compose(HDC dc, const RECT& r) {
    Composed c;
    c.bitmap = CreateCompatibleBitmap(dc, std::max<LONG>(r.right, 1), std::max<LONG>(r.bottom, 1));
    c.dc = CreateCompatibleDC(dc);
    c.first = SelectObject(c.dc, c.bitmap);
    draw(c.dc, r);
    return c;
  }
  void drop_composed() {
    for (const Composed& c : composed_) {
      if (!c.dc) continue;
      SelectObject(c.dc, c.first);
      DeleteDC(c.dc);
      DeleteObject(c.bitmap);
    }
    composed_.clear();
  }
  // The box and the transparent labels over it, composed anew.
  void redraw_all() {
    drop_composed();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  }

  PicBoxProps props_;
  std::int32_t mode_ = 0;
  std::uint32_t background_ = 0;
  bool animate_ = true;
  bool opened_ = false;
  Bytes bytes_;
  // The bytes set at run time, for writers on other threads to compare.
  mutable std::mutex shown_mutex_;
  std::shared_ptr<const Bytes> shown_;
  std::optional<Picture> picture_;
  std::optional<Picture> dense_;
  bool from_description_ = true, dense_tried_ = false;
  std::size_t frame_ = 0;
  int timer_delay_ = 0;             // of the frame timer running; 0 when none runs
  std::vector<Composed> composed_;  // by frame
  SIZE composed_size_{};
};

LRESULT CALLBACK box_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* box = static_cast<PicBox*>(own_control(h));
  if (box) {
    if (auto r = forward_to_child(box->window(), msg, wp, lp)) return *r;
    if (auto r = paint_message(*box, h, msg, wp)) return *r;
    switch (msg) {
      case WM_TIMER:
        box->tick();
        return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// ---------------------------------------------------------------- push button

class PushButton final : public Win32Control {
 public:
  PushButton(Win32Window& w, int i, const ControlRecord& r, RaiseEvent raise)
      : Win32Control(w, i, r, std::move(raise)), props_(std::get<ButtonProps>(r.props)) {}
  bool create(HWND parent, int id, PicturesAhead& pictures) override {
    hwnd_ = create_child(*this, L"BUTTON", to_wide(props_.caption), BS_OWNERDRAW | BS_MULTILINE,
                         parent, id);
    if (!hwnd_) return false;
    if (!props_.picture.empty()) face_ = pictures.picture(props_.picture);
    apply_dpi();
    return true;
  }
  void apply_dpi() override {
    font_ = font_for({}, window_.dpi());
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (window_.dpi() > 96 && !dense_face_) dense_face_ = dense_picture(props_.picture, face_);
  }
  bool can_focus() const override { return true; }
  LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool& done) override {
    if (msg == WM_NCPAINT) return skip_frame(done);
    return Win32Control::handle(h, msg, wp, lp, done);
  }
  long accessible_role() const override { return ROLE_SYSTEM_PUSHBUTTON; }
  // Its caption, or its name when it has none (a face bitmap alone).
  std::wstring accessible_name() const override {
    const std::wstring caption = window_text(hwnd_);
    return caption.empty() ? Win32Control::accessible_name() : caption;
  }
  Value get(int number) const override {
    if (number == prop::kCaption) return from_wide(window_text(hwnd_));
    return std::int32_t{0};
  }
  void set(int number, const Value& v) override {
    if (number != prop::kCaption) return;
    SetWindowTextW(hwnd_, to_wide(to_text(v)).c_str());
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  std::optional<LRESULT> from_parent(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
      raise_(event::kClicked);
      return 0;
    }
    if (msg != WM_DRAWITEM) return std::nullopt;
    const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    RECT r = di->rcItem;
    const bool down = (di->itemState & ODS_SELECTED) != 0;
    DrawFrameControl(di->hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0));
    RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    if (face_ && !face_->empty()) {
      // The face bitmap, centred both ways inside the bevel, moved with the press.
      const decode::Frame& f = face_->decoded.frames[0];
      const int w = window_.px(f.width), h = window_.px(f.height), shift = down ? window_.px(1) : 0;
      const int x = (r.right - r.left - w) / 2 + shift, y = (r.bottom - r.top - h) / 2 + shift;
      const bool dense = window_.dpi() > 96 && dense_face_;
      draw_frame(di->hDC, dense ? dense_face_->decoded.frames[0] : f, RECT{x, y, x + w, y + h},
                 GetSysColor(COLOR_BTNFACE), inner);
    }
    const std::wstring text = window_text(hwnd_);
    if (!text.empty()) {
      SelectObject(di->hDC, font_);
      SetBkMode(di->hDC, TRANSPARENT);
      SetTextColor(di->hDC, GetSysColor(COLOR_BTNTEXT));
      DrawTextW(di->hDC, text.c_str(), -1, &inner, DT_CENTER | DT_WORDBREAK);
    }
    if (di->itemState & ODS_FOCUS) {
      const int in = window_.px(3);
      RECT f{r.left + in, r.top + in, r.right - in, r.bottom - in};
      DrawFocusRect(di->hDC, &f);
    }
    return TRUE;
  }

 private:
  ButtonProps props_;
  HFONT font_ = nullptr;
  std::optional<Picture> face_, dense_face_;
};

// ---------------------------------------------------------------- timer

// A timer of the top-level window, by an identifier of its own there.
class WindowTimer final : public NativeTimer {
 public:
  WindowTimer(HWND top, UINT_PTR id) : top_(top), id_(id) {}
  void start(std::int32_t ms) override { SetTimer(top_, id_, static_cast<UINT>(ms), nullptr); }
  void stop() override { KillTimer(top_, id_); }

 private:
  HWND top_;
  UINT_PTR id_;
};

// A timer has no child window: it ticks on the window while its interval is
// above 0, by the rules of IntervalTimer.
class Timer final : public Win32Control {
 public:
  Timer(Win32Window& w, int i, const ControlRecord& r, RaiseEvent raise)
      : Win32Control(w, i, r, std::move(raise)),
        timer_(std::make_unique<WindowTimer>(w.hwnd(), id())) {
    w.add_timer(id(), raise_);
    timer_.set_interval(std::get<TimerProps>(r.props).interval);
  }
  bool create(HWND, int, PicturesAhead&) override { return true; }
  Value get(int number) const override {
    if (number == prop::kInterval) return timer_.interval();
    return std::int32_t{0};
  }
  void set(int number, const Value& v) override {
    if (number == prop::kInterval) timer_.set_interval(to_int(v));
  }
  void window_opened() override { timer_.window_opened(); }
  void set_ticks_heard(bool heard) override { timer_.set_heard(heard); }

 private:
  UINT_PTR id() const { return static_cast<UINT_PTR>(index_) + 1; }
  IntervalTimer timer_;
};

// ---------------------------------------------------------------- copy menu

// The longest entry, whose characters the entries' face must draw.
constexpr wchar_t kCopyAll[] = L"\u590d\u5236\u5168\u90e8\u7ed3\u679c";  // 复制全部结果

const wchar_t* menu_entry_text(ULONG_PTR data) {
  return reinterpret_cast<const wchar_t*>(data);
}

void measure_menu_entry(MEASUREITEMSTRUCT& mi) {
  HDC dc = measuring_dc();
  const wchar_t* text = menu_entry_text(mi.itemData);
  HGDIOBJ old = SelectObject(dc, ui_font_for(kCopyAll));
  SIZE size{};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  SelectObject(dc, old);
  mi.itemWidth = static_cast<UINT>(size.cx + 2 * GetSystemMetrics(SM_CXMENUCHECK));
  mi.itemHeight = static_cast<UINT>(std::max<LONG>(size.cy + 6, GetSystemMetrics(SM_CYMENU)));
}

void draw_menu_entry(const DRAWITEMSTRUCT& di) {
  const bool chosen = (di.itemState & ODS_SELECTED) != 0;
  fill(di.hDC, di.rcItem, GetSysColor(chosen ? COLOR_HIGHLIGHT : COLOR_MENU));
  HGDIOBJ old = SelectObject(di.hDC, ui_font_for(kCopyAll));
  SetBkMode(di.hDC, TRANSPARENT);
  SetTextColor(di.hDC, GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  RECT r = di.rcItem;
  r.left += GetSystemMetrics(SM_CXMENUCHECK);
  DrawTextW(di.hDC, menu_entry_text(di.itemData), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(di.hDC, old);
}

// ---------------------------------------------------------------- transparent label

LRESULT CALLBACK label_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

class TransLabel final : public Win32Control {
 public:
  WNDPROC own_proc() const override { return label_proc; }
  TransLabel(Win32Window& w, int i, const ControlRecord& r, RaiseEvent raise, TransLabelSettings s)
      : Win32Control(w, i, r, std::move(raise)), s_(clamped(std::move(s))) {}
  bool create(HWND parent, int id, PicturesAhead&) override {
    hwnd_ = create_child(*this, kLabelClass, to_wide(s_.caption), 0, parent, id);
    if (!hwnd_) return false;
    own_window(hwnd_, *this);
    apply_dpi();
    return true;
  }
  void apply_dpi() override {
    font_ = font_for(s_.font, window_.dpi());
    label_scratch().reserve(window_.px(rect_.width), window_.px(rect_.height));
  }
  HFONT font() const { return font_; }
  bool offers_copy() const override { return true; }
  long accessible_role() const override { return ROLE_SYSTEM_STATICTEXT; }
  std::wstring accessible_name() const override { return to_wide(s_.caption); }
  void offer_copy(std::function<std::string()> copy_all) override {
    copy_offered_ = true;
    copy_all_ = std::move(copy_all);
  }
  Value get(int number) const override { return get_setting(s_, number).value_or(std::int32_t{0}); }
  void set(int number, const Value& v) override {
    if (!set_setting(s_, number, v)) return;
    if (number == prop::kFont) apply_dpi();
    SetWindowTextW(hwnd_, to_wide(s_.caption).c_str());
    // No background of its own: what lies beneath is painted again first.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  Bytes save() const override { return encode(s_); }

  UINT text_flags() const {
    UINT flags = DT_NOCLIP | DT_NOPREFIX;
    if (s_.h_align == 1) flags |= DT_CENTER;
    if (s_.h_align == 2) flags |= DT_RIGHT;
    if (s_.word_wrap)
      flags |= DT_WORDBREAK | DT_VCENTER;
    else if (s_.v_align == 1)
      flags |= DT_SINGLELINE | DT_VCENTER;
    else if (s_.v_align == 2)
      flags |= DT_SINGLELINE | DT_BOTTOM;
    else
      flags |= DT_SINGLELINE;
    return flags;
  }

  void paint(HDC dc) {
    RECT r{};
    GetClientRect(hwnd_, &r);
    HDC mem = label_scratch().dc_for(dc, r.right, r.bottom);
    paint_under(window_, hwnd_, mem);
    if (!s_.caption.empty()) {
      const std::wstring text = to_wide(s_.caption);
      HGDIOBJ old_font = SelectObject(mem, font_);
      SetBkMode(mem, TRANSPARENT);
      const UINT flags = text_flags();
      auto draw = [&](COLORREF c, int dx, int dy) {
        dx = window_.px(dx), dy = window_.px(dy);
        RECT at{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        SetTextColor(mem, c);
        DrawTextW(mem, text.c_str(), -1, &at, flags);
      };
      const COLORREF colour = colour_ref(s_.text_colour);
      switch (s_.text_effect) {
        case 1:
          draw(RGB(255, 255, 255), 1, 1);
          draw(colour, 0, 0);
          break;
        case 2:
          draw(RGB(255, 255, 255), 0, 0);
          draw(colour, 1, 1);
          break;
        case 3:
          draw(RGB(0, 0, 0), 2, 2);
          draw(colour, 0, 0);
          break;
        default:
          draw(colour, 0, 0);
      }
      SelectObject(mem, old_font);
    }
    BitBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, SRCCOPY);
  }

  // After the release's events have run, as a context menu follows a click.
  void right_released(POINT at) {
    if (!copy_offered_) return;
    RECT r{};
    GetClientRect(hwnd_, &r);
    if (!PtInRect(&r, at)) return;
    const std::vector<CopyEntry> entries = copy_menu(s_.caption, copy_all_);
    if (entries.empty()) return;
    std::vector<std::wstring> labels;
    for (const CopyEntry& e : entries) labels.push_back(from_utf8(e.label));
    HMENU menu = CreatePopupMenu();
    // The entries draw themselves in a face that has their characters (the
    // system's menu font may have no Chinese: an English edition); each
    // keeps its text as well, for screen readers, and its item data is the
    // text's address, for drawing.
    auto add = [menu](UINT id, const wchar_t* text) {
      MENUITEMINFOW item{};
      item.cbSize = sizeof(item);
      item.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STRING | MIIM_DATA;
      item.fType = MFT_OWNERDRAW;
      item.wID = id;
      item.dwTypeData = const_cast<wchar_t*>(text);
      item.dwItemData = reinterpret_cast<ULONG_PTR>(text);
      InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &item);
    };
    for (std::size_t i = 0; i < labels.size(); ++i)
      add(static_cast<UINT>(i + 1), labels[i].c_str());
    ClientToScreen(hwnd_, &at);
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x,
                                      at.y, 0, hwnd_, nullptr);
    DestroyMenu(menu);
    if (chosen >= 1 && static_cast<std::size_t>(chosen) <= entries.size())
      put_on_clipboard(to_wide(entries[static_cast<std::size_t>(chosen) - 1].text));
  }

 private:
  void put_on_clipboard(const std::wstring& text) {
    if (!OpenClipboard(hwnd_)) return;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
      std::memcpy(GlobalLock(g), text.c_str(), bytes);
      GlobalUnlock(g);
      if (!SetClipboardData(CF_UNICODETEXT, g)) GlobalFree(g);
    }
    CloseClipboard();
  }

  TransLabelSettings s_;
  HFONT font_ = nullptr;
  bool copy_offered_ = false;
  std::function<std::string()> copy_all_;
};

LRESULT CALLBACK label_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* label = static_cast<TransLabel*>(own_control(h));
  if (label) {
    if (auto r = paint_message(*label, h, msg, wp)) return *r;
    switch (msg) {
      case WM_RBUTTONUP:
        label->right_released(
            POINT{static_cast<std::int16_t>(LOWORD(lp)), static_cast<std::int16_t>(HIWORD(lp))});
        return 0;
      case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
      case WM_GETFONT:
        return reinterpret_cast<LRESULT>(label->font());
      case WM_MEASUREITEM:
        measure_menu_entry(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
        return TRUE;
      case WM_DRAWITEM:
        draw_menu_entry(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// ---------------------------------------------------------------- super button

class SuperBtn final : public Win32Control {
 public:
  SuperBtn(Win32Window& w, int i, const ControlRecord& r, RaiseEvent raise, SuperBtnSettings s)
      : Win32Control(w, i, r, std::move(raise)), s_(std::move(s)) {}
  bool create(HWND parent, int id, PicturesAhead&) override {
    hwnd_ = create_child(*this, L"BUTTON", to_wide(s_.caption), BS_OWNERDRAW, parent, id);
    if (!hwnd_) return false;
    checked_ = s_.checked != 0;
    apply_dpi();
    return true;
  }
  void apply_dpi() override {
    font_ = font_for(s_.font, window_.dpi());
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  bool can_focus() const override { return true; }
  // Enter clicks it in its default style.
  bool presses_on_enter() const override { return s_.default_style == 1; }
  void press() override { SendMessageW(hwnd_, BM_CLICK, 0, 0); }
  long accessible_role() const override { return ROLE_SYSTEM_PUSHBUTTON; }
  std::wstring accessible_name() const override { return to_wide(s_.caption); }
  Value get(int number) const override {
    if (number == prop::super_btn::kChecked && s_.check_box) return checked_;
    return get_setting(s_, number).value_or(std::int32_t{0});
  }
  void set(int number, const Value& v) override {
    if (!set_setting(s_, number, v)) return;
    namespace p = prop::super_btn;
    if (number == p::kChecked) checked_ = s_.checked != 0;
    if (number == p::kFont) apply_dpi();
    if (number == p::kCaption) SetWindowTextW(hwnd_, to_wide(s_.caption).c_str());
    InvalidateRect(hwnd_, nullptr, FALSE);
  }
  Bytes save() const override { return encode(s_); }
  LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool& done) override {
    if (msg == WM_NCPAINT) return skip_frame(done);
    if (msg == WM_MOUSEMOVE && !over_) {
      over_ = true;
      TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, h, 0};
      TrackMouseEvent(&t);
      InvalidateRect(h, nullptr, FALSE);
    } else if (msg == WM_MOUSELEAVE) {
      over_ = false;
      InvalidateRect(h, nullptr, FALSE);
    } else if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) {
      InvalidateRect(h, nullptr, FALSE);
    }
    return Win32Control::handle(h, msg, wp, lp, done);
  }
  std::optional<LRESULT> from_parent(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
      if (s_.check_box) checked_ = !checked_;
      raise_(event::kClicked);
      return 0;
    }
    if (msg != WM_DRAWITEM) return std::nullopt;
    draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
    return TRUE;
  }

 private:
  // 0 out, 1 in (the pointer over it or pressed), 2 focus: the colour pair's index.
  std::size_t pair(bool pressed, bool focus) const {
    if (pressed || over_) return 1;
    return focus ? 2 : 0;
  }
  COLORREF colour(std::size_t i, int fallback_role) const {
    if (s_.default_colour || s_.colours[i] == kSystemFace) return GetSysColor(fallback_role);
    return colour_ref(s_.colours[i]);
  }
  void draw(const DRAWITEMSTRUCT& di) {
    const bool pressed = (di.itemState & ODS_SELECTED) != 0 || (s_.check_box && checked_);
    const bool focus = (di.itemState & ODS_FOCUS) != 0;
    const std::size_t p = pair((di.itemState & ODS_SELECTED) != 0, focus);
    RECT r = di.rcItem;
    HDC dc = di.hDC;
    fill(dc, r, colour(p * 2 + 1, COLOR_BTNFACE));
    if (s_.btn_style == 0) {
      if (s_.draw_border) {
        HBRUSH b = CreateSolidBrush(GetSysColor(pressed ? COLOR_3DDKSHADOW : COLOR_3DSHADOW));
        FrameRect(dc, &r, b);
        DeleteObject(b);
      }
    } else {
      DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }
    RECT text = r;
    const int shift = window_.px(1);
    if (pressed)
      OffsetRect(&text, s_.press_style == 0 ? shift : 0, s_.press_style == 0 ? 0 : shift);
    HGDIOBJ old = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour(p * 2, COLOR_BTNTEXT));
    const std::wstring caption = to_wide(s_.caption);
    DrawTextW(dc, caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    if (s_.draw_focus && focus) {
      const int in = window_.px(3);
      RECT f{r.left + in, r.top + in, r.right - in, r.bottom - in};
      DrawFocusRect(dc, &f);
    }
  }

  SuperBtnSettings s_;
  HFONT font_ = nullptr;
  bool over_ = false;
  bool checked_ = false;
};

// ---------------------------------------------------------------- advanced tab

LRESULT CALLBACK tab_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

class PageControl final : public Win32Control {
 public:
  WNDPROC own_proc() const override { return tab_proc; }
  PageControl(Win32Window& w, int i, const ControlRecord& r, RaiseEvent raise,
              PageControlSettings s)
      : Win32Control(w, i, r, std::move(raise)), s_(std::move(s)) {}
  bool create(HWND parent, int id, PicturesAhead&) override {
    std::wstring caption;
    if (!s_.tabs.empty()) caption = to_wide(s_.tabs[0].caption);
    hwnd_ = create_child(*this, kTabClass, caption, WS_CLIPCHILDREN, parent, id);
    if (!hwnd_) return false;
    own_window(hwnd_, *this);
    apply_dpi();
    return true;
  }
  void apply_dpi() override {
    font_ = font_for(s_.caption_font, window_.dpi());
    lay_out_tabs();
  }
  HFONT font() const { return font_; }
  Value get(int number) const override {
    if (number == prop::kCurrentTab) return current_;
    return std::int32_t{0};
  }
  void set(int number, const Value& v) override {
    if (number == prop::kCurrentTab) select(to_int(v));
  }
  Bytes save() const override { return encode(s_); }
  // A screen reader names the tab list by its chosen tab.
  long accessible_role() const override { return ROLE_SYSTEM_PAGETABLIST; }
  std::wstring accessible_name() const override { return window_text(hwnd_); }
  bool holds_page_child(HWND child) const override {
    return std::any_of(pages_.begin(), pages_.end(),
                       [child](const Page& p) { return p.hwnd == child; });
  }
  void set_page_child_wanted(HWND child, bool visible) override {
    for (Page& p : pages_)
      if (p.hwnd == child) {
        p.wanted = visible;
        ShowWindow(child, p.page == current_ && visible ? SW_SHOWNA : SW_HIDE);
        window_.focus_leaves_hidden();
      }
  }
  void put_on_page(Control& child, int page) override {
    if (HWND h = static_cast<Win32Control&>(child).hwnd()) pages_.push_back({h, page, true});
  }
  void show_current_page() override { show_pages(); }
  void paint_background(HDC dc) override { paint(dc); }

  bool select(int tab) {
    if (tab < 0 || tab >= static_cast<int>(s_.tabs.size())) return false;
    const TabSettings& t = s_.tabs[static_cast<std::size_t>(tab)];
    if (!t.visible || !t.enabled) return false;
    current_ = tab;
    SetWindowTextW(hwnd_, to_wide(t.caption).c_str());
    show_pages();
    InvalidateRect(hwnd_, nullptr, TRUE);
    return true;
  }
  void pressed(POINT at) {
    for (int i = 0; i < static_cast<int>(tabs_.size()); ++i) {
      RECT r = tabs_[static_cast<std::size_t>(i)];
      r.top -= window_.px(2);
      if (PtInRect(&r, at)) {
        select(i);
        return;
      }
    }
  }

  void paint(HDC dc) {
    RECT all{};
    GetClientRect(hwnd_, &all);
    // The page is black; so is the strip beside the tabs.
    fill(dc, all, RGB(0, 0, 0));
    const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_3DHILIGHT),
                   dark = GetSysColor(COLOR_3DDKSHADOW), mid = GetSysColor(COLOR_3DSHADOW);
    auto line = [dc](COLORREF c, int x0, int y0, int x1, int y1) {
      HPEN pen = CreatePen(PS_SOLID, 1, c);
      HGDIOBJ old = SelectObject(dc, pen);
      MoveToEx(dc, x0, y0, nullptr);
      LineTo(dc, x1, y1);
      SelectObject(dc, old);
      DeleteObject(pen);
    };
    const int strip = window_.px(kTabStripHeight), one = window_.px(1), two = window_.px(2);
    line(light, 0, strip - 1, all.right, strip - 1);
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(tabs_.size()); ++i)
      if (i != current_) order.push_back(i);
    order.push_back(current_);
    HGDIOBJ old_font = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    for (int i : order) {
      if (i < 0 || i >= static_cast<int>(tabs_.size())) continue;
      RECT r = tabs_[static_cast<std::size_t>(i)];
      if (r.right <= r.left) continue;
      const bool selected = i == current_;
      if (selected) {
        r.left -= two, r.top -= two, r.right += two, r.bottom += one;
      } else {
        r.top += one, r.bottom -= one;
      }
      const COLORREF back = selected ? face
                                     : RGB(GetRValue(face) * 100 / 112, GetGValue(face) * 100 / 112,
                                           GetBValue(face) * 100 / 112);
      RECT inside{r.left + 1, r.top + 1, r.right - 1, r.bottom};
      fill(dc, inside, back);
      line(light, r.left, r.bottom - 1, r.left, r.top + 1);
      line(light, r.left + 1, r.top, r.right - 1, r.top);
      line(dark, r.right - 1, r.top + 1, r.right - 1, r.bottom);
      line(mid, r.right - 2, r.top + 1, r.right - 2, r.bottom);
      const TabSettings& t = s_.tabs[static_cast<std::size_t>(i)];
      SetTextColor(dc, t.enabled ? GetSysColor(COLOR_BTNTEXT) : RGB(0x80, 0x80, 0x80));
      RECT text{r.left, r.top + 1, r.right, r.bottom};
      const std::wstring caption = to_wide(t.caption);
      DrawTextW(dc, caption.c_str(), -1, &text,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old_font);
  }

 private:
  struct Page {
    HWND hwnd;
    int page;
    bool wanted;
  };
  // The current page's children that are shown, and no other page's.
  void show_pages() {
    for (Page& p : pages_) ShowWindow(p.hwnd, p.page == current_ && p.wanted ? SW_SHOWNA : SW_HIDE);
    window_.focus_leaves_hidden();
  }
  void lay_out_tabs() {
    HDC dc = measuring_dc();
    HGDIOBJ old = SelectObject(dc, font_);
    tabs_.assign(s_.tabs.size(), RECT{});
    int left = window_.px(2);
    for (std::size_t i = 0; i < s_.tabs.size(); ++i) {
      if (!s_.tabs[i].visible) continue;
      const std::wstring caption = to_wide(s_.tabs[i].caption);
      SIZE size{};
      GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
      const int w = size.cx + window_.px(16);
      tabs_[i] = RECT{left, window_.px(2), left + w, window_.px(kTabStripHeight)};
      left += w;
    }
    SelectObject(dc, old);
  }

  PageControlSettings s_;
  HFONT font_ = nullptr;
  int current_ = 0;
  std::vector<RECT> tabs_;
  std::vector<Page> pages_;
};

LRESULT CALLBACK tab_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* tab = static_cast<PageControl*>(own_control(h));
  if (tab) {
    if (auto r = forward_to_child(tab->window(), msg, wp, lp)) return *r;
    if (auto r = paint_message(*tab, h, msg, wp)) return *r;
    switch (msg) {
      case WM_GETFONT:
        return reinterpret_cast<LRESULT>(tab->font());
      case WM_LBUTTONDOWN:
        tab->pressed(
            POINT{static_cast<std::int16_t>(LOWORD(lp)), static_cast<std::int16_t>(HIWORD(lp))});
        return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

Bytes settings_of(const ControlRecord& r) {
  if (const auto* s = std::get_if<SettingsStream>(&r.props)) return s->data;
  return {};
}

}  // namespace

std::unique_ptr<Win32Control> make_kind(Win32Window& w, int i, const ControlRecord& r,
                                        RaiseEvent raise) {
  switch (r.kind) {
    case Kind::kEditBox:
      if (std::holds_alternative<EditBoxProps>(r.props))
        return std::make_unique<EditBox>(w, i, r, std::move(raise));
      break;
    case Kind::kPicBox:
      if (std::holds_alternative<PicBoxProps>(r.props))
        return std::make_unique<PicBox>(w, i, r, std::move(raise));
      break;
    case Kind::kButton:
      if (std::holds_alternative<ButtonProps>(r.props))
        return std::make_unique<PushButton>(w, i, r, std::move(raise));
      break;
    case Kind::kTimer:
      if (std::holds_alternative<TimerProps>(r.props))
        return std::make_unique<Timer>(w, i, r, std::move(raise));
      break;
    case Kind::kTransLabel:
      if (auto s = decode_trans_label(settings_of(r)))
        return std::make_unique<TransLabel>(w, i, r, std::move(raise), std::move(*s));
      break;
    case Kind::kSuperBtn:
      if (auto s = decode_super_btn(settings_of(r)))
        return std::make_unique<SuperBtn>(w, i, r, std::move(raise), std::move(*s));
      break;
    case Kind::kPageControl:
      if (auto s = decode_page_control(settings_of(r)))
        return std::make_unique<PageControl>(w, i, r, std::move(raise), std::move(*s));
      break;
    case Kind::kWindow:
      break;
  }
  return nullptr;
}

std::unique_ptr<Prepared> prepare_picture(const ControlRecord& r, int number, Value& value) {
  if (r.kind != Kind::kPicBox || number != prop::kPicture) return nullptr;
  if (!std::holds_alternative<Bytes>(value)) value = to_bytes(value);
  Bytes& bytes = std::get<Bytes>(value);
  {
    // The picture shown already goes over as a plain write, which the UI
    // thread takes without a decode.
    std::lock_guard lock(g_boxes_mutex);
    if (auto it = g_boxes.find(&r); it != g_boxes.end() && it->second->shows_bytes(bytes))
      return nullptr;
  }
  auto ready = std::make_unique<DecodedPicture>();
  ready->picture = decode_bytes(bytes);
  ready->bytes = std::move(bytes);
  return ready;
}

void register_classes() {
  auto add = [](const wchar_t* name, WNDPROC proc, UINT style) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
  };
  add(kBoxClass, own_class_proc, CS_DBLCLKS);
  add(kLabelClass, own_class_proc, CS_DBLCLKS);
  add(kTabClass, own_class_proc, CS_DBLCLKS);
}

COLORREF colour_ref(std::uint32_t bgr) {
  if (bgr == kSystemFace) return GetSysColor(COLOR_BTNFACE);
  return static_cast<COLORREF>(bgr & 0xFFFFFF);
}

void draw_frame(HDC dc, const decode::Frame& frame, RECT at, COLORREF background, const RECT& clip,
                SIZE size) {
  RECT shown{};
  if (!IntersectRect(&shown, &at, &clip) || frame.width <= 0 || frame.height <= 0) return;
  const int w = shown.right - shown.left, h = shown.bottom - shown.top;
  const int aw = at.right - at.left, ah = at.bottom - at.top;
  if (size.cx <= 0 || size.cy <= 0) size = {aw, ah};
  const decode::Frame f = scaled_frame(frame, size.cx, size.cy);
  if (f.pixels.empty()) return;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  const std::uint32_t back_rgb =
      (GetRValue(background) << 16) | (GetGValue(background) << 8) | GetBValue(background);
  for (int y = 0; y < h; ++y) {
    const int sy =
        static_cast<int>((static_cast<std::int64_t>(shown.top - at.top + y) * f.height) / ah);
    const std::uint32_t* row = f.pixels.data() + static_cast<std::size_t>(sy) * f.width;
    for (int x = 0; x < w; ++x) {
      const int sx =
          static_cast<int>((static_cast<std::int64_t>(shown.left - at.left + x) * f.width) / aw);
      out[static_cast<std::size_t>(y) * w + x] = decode::blend_over(row[sx], back_rgb) & 0xFFFFFF;
    }
  }
  SetDIBitsToDevice(dc, shown.left, shown.top, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0,
                    0, static_cast<UINT>(h), out.data(), &bi, DIB_RGB_COLORS);
}

std::optional<Picture> decode_bytes(const Bytes& bytes) {
  if (bytes.empty()) return std::nullopt;
  auto p = decode::decode_picture(bytes);
  if (!p || p->frames.empty()) return std::nullopt;
  return Picture{std::move(*p)};
}

}  // namespace window::win32
