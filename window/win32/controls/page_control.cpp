// The advanced tab: a class of this layer, a strip of tabs over black pages;
// a control on a page is shown only while its page is the current one.

#include <algorithm>
#include <vector>

#include <oleacc.h>

#include "accessibility.h"
#include "controls.h"
#include "controls/control.h"
#include "drawing.h"
#include "event_relay.h"
#include "top_window.h"
#include "win32_text.h"
#include "window/kinds/page_control.h"

namespace window::win32 {
namespace {

LRESULT CALLBACK tab_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

class PageControl final : public Win32Control, public NativePageControl {
 public:
  WNDPROC own_proc() const override { return tab_proc; }
  PageControl(Win32Window& w, int i, const ControlRecord& r, RaiseEvent raise,
              PageControlSettings s)
      : Win32Control(w, i, r, std::move(raise)), s_(std::move(s)) {}
  bool create(HWND parent, int id, StartPictures&) override {
    std::wstring caption;
    if (!s_.tabs.empty()) caption = to_wide(s_.tabs[0].caption);
    hwnd_ = create_child(*this, kTabClass, caption, WS_CLIPCHILDREN, parent, id);
    if (!hwnd_) return false;
    own_window(hwnd_, *this);
    apply_dpi();
    // Laid out once, measured in the caption font.
    model_ = std::make_unique<PageControlModel>(s_, *this);
    return true;
  }
  void apply_dpi() override { font_ = font_for(s_.caption_font, window_.dpi()); }
  HFONT font() const { return font_; }
  Value get(int number) const override {
    return model_ ? model_->get(number) : Value(std::int32_t{0});
  }
  void set(int number, const Value& v) override {
    if (model_) model_->set(number, v);
  }
  Bytes save() const override { return encode(s_); }
  RECT page_tab_rect(int tab) const override {
    return model_ ? to_rect(model_->tab_box(tab)) : RECT{};
  }
  bool holds_page_child(const Win32Control& child) const override {
    return model_ && model_->holds(child);
  }
  void set_page_child_wanted(Win32Control& child, bool visible) override {
    model_->set_wanted(child, visible);
  }
  void put_on_page(Control& child, int page) override {
    if (model_ && static_cast<Win32Control&>(child).hwnd()) model_->put_on_page(child, page);
  }
  void show_current_page() override {
    if (model_) model_->show_pages();
  }
  void paint_background(HDC dc) override { paint(dc); }

  int caption_width(const std::string& gbk) const override {
    HDC dc = measuring_dc();
    HGDIOBJ old = SelectObject(dc, font_);
    const std::wstring caption = to_wide(gbk);
    SIZE size{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(dc, old);
    return window_.logical(size.cx);
  }
  void show_on_page(Control& child, bool shown) override {
    if (HWND h = static_cast<Win32Control&>(child).hwnd())
      ShowWindow(h, shown ? SW_SHOWNA : SW_HIDE);
  }
  void pages_changed() override {
    if (const auto i = static_cast<std::size_t>(model_->current()); i < s_.tabs.size()) {
      const std::wstring caption = to_wide(s_.tabs[i].caption);
      if (caption != window_text(hwnd_)) {
        SetWindowTextW(hwnd_, caption.c_str());
        announce_name(*this);
      }
    }
    window_.focus_leaves_hidden();
    InvalidateRect(hwnd_, nullptr, TRUE);
  }

  void pressed(POINT at) {
    if (!model_) return;
    const int tab = model_->tab_at(window_.logical(at.x), window_.logical(at.y));
    if (tab >= 0) model_->select(tab);
  }

  void paint(HDC dc) {
    RECT all{};
    GetClientRect(hwnd_, &all);
    // The page is black; so is the strip beside the tabs.
    fill(dc, all, RGB(0, 0, 0));
    if (!model_) return;
    const SystemColours system = system_colours();
    auto line = [dc](COLORREF c, int x0, int y0, int x1, int y1) {
      HPEN pen = CreatePen(PS_SOLID, 1, c);
      HGDIOBJ old = SelectObject(dc, pen);
      MoveToEx(dc, x0, y0, nullptr);
      LineTo(dc, x1, y1);
      SelectObject(dc, old);
      DeleteObject(pen);
    };
    const int strip = window_.px(PageControlModel::kStripHeight);
    line(system.light, 0, strip - 1, all.right, strip - 1);
    HGDIOBJ old_font = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    for (const PageControlModel::TabLook& t : model_->tabs_to_draw(system)) {
      const RECT r = to_rect(t.box);
      RECT inside{r.left + 1, r.top + 1, r.right - 1, r.bottom};
      fill(dc, inside, t.face);
      line(system.light, r.left, r.bottom - 1, r.left, r.top + 1);
      line(system.light, r.left + 1, r.top, r.right - 1, r.top);
      line(system.shadow, r.right - 1, r.top + 1, r.right - 1, r.bottom);
      line(system.mid, r.right - 2, r.top + 1, r.right - 2, r.bottom);
      SetTextColor(dc, t.text);
      RECT text = to_rect(t.text_box);
      const std::wstring caption = to_wide(s_.tabs[static_cast<std::size_t>(t.tab)].caption);
      DrawTextW(dc, caption.c_str(), -1, &text,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old_font);
  }

 private:
  RECT to_rect(const Box& b) const {
    return RECT{window_.px(b.left), window_.px(b.top), window_.px(b.left + b.width),
                window_.px(b.top + b.height)};
  }

  PageControlSettings s_;
  HFONT font_ = nullptr;
  std::unique_ptr<PageControlModel> model_;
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

}  // namespace

std::unique_ptr<Win32Control> make_page_control(Win32Window& w, int i, const ControlRecord& r,
                                                RaiseEvent raise, PageControlSettings s) {
  return std::make_unique<PageControl>(w, i, r, std::move(raise), std::move(s));
}

}  // namespace window::win32
