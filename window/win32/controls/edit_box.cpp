// The edit box: the system's EDIT class, one line, in the font and colours of
// its record.

#include <oleacc.h>

#include "controls.h"
#include "controls/control.h"
#include "drawing.h"
#include "top_window.h"
#include "win32_text.h"
#include "window/kinds/core_kinds.h"

namespace window::win32 {
namespace {

class EditBox final : public Win32Control, public NativeEditBox {
 public:
  EditBox(Win32Window& w, int i, const ControlRecord& r, RaiseEvent raise)
      : Win32Control(w, i, r, std::move(raise)), props_(std::get<EditBoxProps>(r.props)) {}
  std::string text_now() const override { return from_wide(window_text(hwnd_)); }
  void put_text(const std::string& gbk) override { SetWindowTextW(hwnd_, to_wide(gbk).c_str()); }
  void select_all() override { SendMessageW(hwnd_, EM_SETSEL, 0, -1); }
  void caret_to_end() override {
    const LPARAM end = GetWindowTextLengthW(hwnd_);
    SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(end), end);
  }
  void focus_arrived(bool by_keys) override { model_.focus_arrived(by_keys); }
  ~EditBox() override {
    if (brush_) DeleteObject(brush_);
  }
  bool create(HWND parent, int id, StartPictures&) override {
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
    // One line of the font ("吴" measured) and the edges: a box drawn lower
    // grows to it.
    HDC dc = measuring_dc();
    HGDIOBJ old = SelectObject(dc, font_);
    SIZE wu{};
    GetTextExtentPoint32W(dc, L"\u5434", 1, &wu);
    SelectObject(dc, old);
    rect_.height = EditBoxModel::height(rect_.height, window_.logical(wu.cy));
    const int height = window_.px(rect_.height);
    RECT now{};
    GetWindowRect(hwnd_, &now);
    if (now.right - now.left != window_.px(rect_.width) || now.bottom - now.top != height)
      SetWindowPos(hwnd_, nullptr, 0, 0, window_.px(rect_.width), height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  bool can_focus() const override { return true; }
  Value get(int number) const override { return model_.get(number); }
  void set(int number, const Value& v) override { model_.set(number, v); }
  std::optional<LRESULT> from_parent(UINT msg, WPARAM wp, LPARAM) override {
    if (msg != WM_CTLCOLOREDIT && msg != WM_CTLCOLORSTATIC) return std::nullopt;
    HDC dc = reinterpret_cast<HDC>(wp);
    SetTextColor(dc, colour_ref(props_.text_colour));
    SetBkColor(dc, colour_ref(props_.background));
    return reinterpret_cast<LRESULT>(brush_);
  }
  // The frame lies outside the client area, where the system's control
  // never paints: no caret, focus or text paint can take it away.
  void proc_chained() override {
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool& done) override {
    switch (msg) {
      case WM_NCCALCSIZE: {
        const LRESULT r = call_base(h, msg, wp, lp);
        RECT* client =
            wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
        InflateRect(client, -kFrame, -kFrame);
        done = true;
        return r;
      }
      case WM_NCPAINT: {
        HDC dc = GetWindowDC(h);
        paint_frame(h, dc);
        ReleaseDC(h, dc);
        done = true;
        return 0;
      }
      case WM_PRINT: {
        // The client area as the control paints it, inside the frame.
        HDC dc = reinterpret_cast<HDC>(wp);
        if (lp & PRF_NONCLIENT) paint_frame(h, dc);
        if (lp & PRF_CLIENT) {
          POINT was{};
          OffsetViewportOrgEx(dc, kFrame, kFrame, &was);
          call_base(h, WM_PRINTCLIENT, wp, lp & ~PRF_NONCLIENT);
          SetViewportOrgEx(dc, was.x, was.y, nullptr);
        }
        done = true;
        return 0;
      }
    }
    return Win32Control::handle(h, msg, wp, lp, done);
  }

 private:
  // A plain 1-pixel frame in the grey of a themed edit border, so the empty
  // boxes show on the black panels.
  static constexpr int kFrame = 1;
  static void paint_frame(HWND h, HDC dc) {
    RECT r{};
    GetWindowRect(h, &r);
    OffsetRect(&r, -r.left, -r.top);
    HBRUSH b = CreateSolidBrush(RGB(0x7A, 0x7A, 0x7A));
    FrameRect(dc, &r, b);
    DeleteObject(b);
  }

  EditBoxProps props_;
  EditBoxModel model_{*this};
  HFONT font_ = nullptr;
  HBRUSH brush_ = nullptr;
};

}  // namespace

std::unique_ptr<Win32Control> make_edit_box(Win32Window& w, int i, const ControlRecord& r,
                                            RaiseEvent raise) {
  return std::make_unique<EditBox>(w, i, r, std::move(raise));
}

}  // namespace window::win32
