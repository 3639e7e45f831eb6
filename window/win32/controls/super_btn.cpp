// The super button: the system's BUTTON class drawn by this layer in the
// colour pair of its state, a check box if its settings say so.

// windows.h first: the common controls' header needs its types.
#include "platform.h"

#include <commctrl.h>
#include <oleacc.h>

#include "controls.h"
#include "controls/control.h"
#include "drawing.h"
#include "top_window.h"
#include "win32_text.h"
#include "window/kinds/super_btn.h"

namespace window::win32 {
namespace {

// The system's tooltip class, registered by its library once it is loaded.
bool tooltips_registered() {
  static const bool registered = [] {
    HMODULE lib = LoadLibraryW(L"comctl32.dll");
    if (!lib) return false;
    using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    if (auto init = reinterpret_cast<Init>(
            reinterpret_cast<void*>(GetProcAddress(lib, "InitCommonControlsEx")))) {
      const INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
      init(&icc);
    }
    return true;
  }();
  return registered;
}

class SuperBtn final : public Win32Control, public NativeSuperBtn {
 public:
  SuperBtn(Win32Window& w, int i, const ControlRecord& r, RaiseEvent raise, SuperBtnSettings s)
      : Win32Control(w, i, r, std::move(raise)), model_(std::move(s), *this) {}
  bool create(HWND parent, int id, StartPictures&) override {
    hwnd_ = create_child(*this, L"BUTTON", to_wide(settings().caption), BS_OWNERDRAW, parent, id);
    if (!hwnd_) return false;
    apply_dpi();
    if (!settings().tool_tip.empty()) show_tool_tip(settings().tool_tip);
    return true;
  }
  ~SuperBtn() override {
    if (tip_) DestroyWindow(tip_);
  }
  void apply_dpi() override {
    font_ = font_for(settings().font, window_.dpi());
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  bool can_focus() const override { return true; }
  bool presses_on_enter() const override { return model_.presses_on_enter(); }
  void press() override { click_without_pointer(hwnd_); }
  Value get(int number) const override { return model_.get(number); }
  void set(int number, const Value& v) override { model_.set(number, v); }
  Bytes save() const override { return encode(settings()); }
  void show_caption(const std::string& gbk) override {
    SetWindowTextW(hwnd_, to_wide(gbk).c_str());
  }
  // The hint in a tooltip control of the system's, made at the first hint:
  // its library loads then, not before the window.
  void show_tool_tip(const std::string& gbk) override {
    std::wstring text = to_wide(gbk);
    if (!tip_ && text.empty()) return;
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd_;
    ti.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    ti.lpszText = text.data();
    if (tip_) {
      SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
      return;
    }
    if (!tooltips_registered()) return;
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance(), nullptr);
    if (tip_) SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  void font_changed(const Font&) override { apply_dpi(); }
  void look_changed() override { InvalidateRect(hwnd_, nullptr, FALSE); }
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
      model_.clicked();
      raise_(event::kClicked);
      return 0;
    }
    if (msg != WM_DRAWITEM) return std::nullopt;
    draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
    return TRUE;
  }

 private:
  const SuperBtnSettings& settings() const { return model_.settings(); }
  void draw(const DRAWITEMSTRUCT& di) {
    const SuperBtnModel::Input in{over_, (di.itemState & ODS_SELECTED) != 0,
                                  (di.itemState & ODS_FOCUS) != 0};
    const SuperBtnModel::Look l = model_.look(in, system_colours());
    RECT r = di.rcItem;
    HDC dc = di.hDC;
    fill(dc, r, l.background);
    if (l.edge == SuperBtnModel::Edge::kLine) {
      HBRUSH b = CreateSolidBrush(l.line);
      FrameRect(dc, &r, b);
      DeleteObject(b);
    } else if (l.edge == SuperBtnModel::Edge::kBevel) {
      DrawEdge(dc, &r, l.sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }
    RECT text = r;
    OffsetRect(&text, window_.px(l.text_dx), window_.px(l.text_dy));
    HGDIOBJ old = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, l.foreground);
    const std::wstring caption = to_wide(settings().caption);
    DrawTextW(dc, caption.c_str(), -1, &text, l.text_flags);
    SelectObject(dc, old);
    if (l.focus_frame) {
      const int in_by = window_.px(3);
      RECT f{r.left + in_by, r.top + in_by, r.right - in_by, r.bottom - in_by};
      DrawFocusRect(dc, &f);
    }
  }

  SuperBtnModel model_;
  HFONT font_ = nullptr;
  bool over_ = false;
  HWND tip_ = nullptr;
};

}  // namespace

std::unique_ptr<Win32Control> make_super_btn(Win32Window& w, int i, const ControlRecord& r,
                                             RaiseEvent raise, SuperBtnSettings s) {
  return std::make_unique<SuperBtn>(w, i, r, std::move(raise), std::move(s));
}

}  // namespace window::win32
