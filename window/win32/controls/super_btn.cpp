// The super button: the system's BUTTON class drawn by this layer in the
// colour pair of its state, a check box if its settings say so.

#include <oleacc.h>

#include "controls.h"
#include "controls/control.h"
#include "drawing.h"
#include "top_window.h"
#include "win32_text.h"

namespace window::win32 {
namespace {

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
    if (msg == WM_LBUTTONDBLCLK) return press_again(*this, h, wp, lp, done);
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

}  // namespace

std::unique_ptr<Win32Control> make_super_btn(Win32Window& w, int i, const ControlRecord& r,
                                             RaiseEvent raise, SuperBtnSettings s) {
  return std::make_unique<SuperBtn>(w, i, r, std::move(raise), std::move(s));
}

}  // namespace window::win32
