// The push button: the system's BUTTON class drawn by this layer, a caption
// or a face picture inside the bevel.

#include <oleacc.h>

#include "controls.h"
#include "controls/control.h"
#include "drawing.h"
#include "start_pictures.h"
#include "top_window.h"
#include "win32_text.h"
#include "window/kinds/core_kinds.h"

namespace window::win32 {
namespace {

class PushButton final : public Win32Control, public NativeButton {
 public:
  PushButton(Win32Window& w, int i, const ControlRecord& r, RaiseEvent raise)
      : Win32Control(w, i, r, std::move(raise)), props_(std::get<ButtonProps>(r.props)) {}
  bool create(HWND parent, int id, StartPictures& pictures) override {
    hwnd_ = create_child(*this, L"BUTTON", to_wide(props_.caption), BS_OWNERDRAW | BS_MULTILINE,
                         parent, id);
    if (!hwnd_) return false;
    if (!props_.picture.empty()) face_ = picture_of(pictures.picture(props_.picture));
    apply_dpi();
    return true;
  }
  void apply_dpi() override {
    font_ = font_for({}, window_.dpi());
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (window_.dpi() > 96 && !dense_face_) dense_face_ = dense_picture(props_.picture, face_);
  }
  bool can_focus() const override { return true; }
  void press() override { click_without_pointer(hwnd_); }
  LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool& done) override {
    if (msg == WM_NCPAINT) return skip_frame(done);
    if (msg == WM_LBUTTONDBLCLK) return press_again(*this, h, wp, lp, done);
    return Win32Control::handle(h, msg, wp, lp, done);
  }
  Value get(int number) const override { return model_.get(number); }
  void set(int number, const Value& v) override { model_.set(number, v); }
  std::string caption() const override { return from_wide(window_text(hwnd_)); }
  void set_caption(const std::string& gbk) override {
    SetWindowTextW(hwnd_, to_wide(gbk).c_str());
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
  PushButtonModel model_{*this};
  HFONT font_ = nullptr;
  std::optional<Picture> face_, dense_face_;
};

}  // namespace

std::unique_ptr<Win32Control> make_push_button(Win32Window& w, int i, const ControlRecord& r,
                                               RaiseEvent raise) {
  return std::make_unique<PushButton>(w, i, r, std::move(raise));
}

}  // namespace window::win32
