// The advanced tab: a class of this layer, a strip of tabs over black pages;
// a control on a page is shown only while its page is the current one.

#include <algorithm>
#include <vector>

#include <oleacc.h>

#include "controls.h"
#include "controls/control.h"
#include "drawing.h"
#include "event_relay.h"
#include "top_window.h"
#include "win32_text.h"

namespace window::win32 {
namespace {

// The strip of the classic look.
constexpr int kTabStripHeight = 23;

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
  RECT page_tab_rect(int tab) const override {
    if (tab < 0 || tab >= static_cast<int>(tabs_.size())) return {};
    return tabs_[static_cast<std::size_t>(tab)];
  }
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

}  // namespace

std::unique_ptr<Win32Control> make_page_control(Win32Window& w, int i, const ControlRecord& r,
                                                RaiseEvent raise, PageControlSettings s) {
  return std::make_unique<PageControl>(w, i, r, std::move(raise), std::move(s));
}

}  // namespace window::win32
