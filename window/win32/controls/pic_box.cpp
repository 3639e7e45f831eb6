// The picture box: a class of this layer, the picture placed by its display
// mode over the background, animated frame by frame, a holder of controls.

#include <algorithm>

#include <oleacc.h>

#include "assets/assets.h"
#include "controls.h"
#include "controls/control.h"
#include "decode/placement.h"
#include "drawing.h"
#include "event_relay.h"
#include "start_pictures.h"
#include "top_window.h"
#include "win32_text.h"
#include "window/kinds/core_kinds.h"

namespace window::win32 {
namespace {

Bytes asset_bytes(std::string_view name) {
  if (name.empty()) return {};
  const std::span<const std::uint8_t> b = assets::get(name);
  return Bytes(b.begin(), b.end());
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

LRESULT CALLBACK box_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

class PicBox final : public Win32Control, public NativePicBox {
 public:
  WNDPROC own_proc() const override { return box_proc; }
  PicBox(Win32Window& w, int i, const ControlRecord& r, RaiseEvent raise)
      : Win32Control(w, i, r, std::move(raise)),
        props_(std::get<PicBoxProps>(r.props)),
        model_(props_, asset_bytes(props_.picture), *this) {}
  bool create(HWND parent, int id, StartPictures& pictures) override {
    hwnd_ = create_child(*this, kBoxClass, L"", WS_CLIPCHILDREN, parent, id);
    if (!hwnd_) return false;
    own_window(hwnd_, *this);
    if (!props_.picture.empty()) picture_ = picture_of(pictures.picture(props_.picture));
    apply_dpi();
    return true;
  }
  Value get(int number) const override { return model_.get(number); }
  void set(int number, const Value& v) override { model_.set(number, v); }
  void show_picture(const Bytes& bytes) override { adopt_picture(decode_bytes(bytes)); }
  void animate_changed() override {
    restart_animation();
    redraw_all();
  }
  void look_changed() override { redraw_all(); }
  // The bytes and the frames move into the box; nothing is copied.
  void adopt(int number, PreparedPicture ready) override {
    if (number != prop::kPicture) return;
    model_.adopted(std::move(ready.bytes));
    adopt_picture(picture_of(std::move(ready.picture)));
  }
  void adopt_picture(std::optional<Picture> picture) {
    picture_ = std::move(picture);
    from_description_ = false;
    dense_.reset();
    frame_ = 0;
    restart_animation();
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
  ~PicBox() override { drop_composed(); }

  void tick() {
    if (!picture_ || picture_->decoded.frames.size() < 2) return;
    frame_ = (frame_ + 1) % picture_->decoded.frames.size();
    show_frame();
    schedule();
  }

 private:
  static constexpr UINT_PTR kFrameTimer = 1;
  void restart_animation() {
    KillTimer(hwnd_, kFrameTimer);
    timer_delay_ = 0;
    if (opened_ && model_.animate()) schedule();
  }
  // The frame timer keeps running while the frames' delays are alike (a
  // timer repeats), and is set again only for a frame of another delay.
  void schedule() {
    if (!model_.animate() || !picture_ || picture_->decoded.frames.size() < 2) return;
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
    const COLORREF back = colour_ref(model_.background());
    fill(dc, r, back);
    if (picture_)
      draw_placed(window_, dc, *picture_, dense_ ? &*dense_ : nullptr, frame_, model_.mode(), r,
                  back);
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
  PicBoxModel model_;
  bool opened_ = false;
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

}  // namespace

std::unique_ptr<Win32Control> make_pic_box(Win32Window& w, int i, const ControlRecord& r,
                                           RaiseEvent raise) {
  return std::make_unique<PicBox>(w, i, r, std::move(raise));
}

}  // namespace window::win32
