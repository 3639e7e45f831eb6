// The transparent label: a class of this layer, its text drawn over what lies
// beneath it, and the copy menu it offers.

#include <algorithm>
#include <cstring>

#include <oleacc.h>

#include "accessibility.h"
#include "controls.h"
#include "controls/control.h"
#include "drawing.h"
#include "event_relay.h"
#include "top_window.h"
#include "win32_text.h"
#include "window/kinds/trans_label.h"

namespace window::win32 {
namespace {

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

class TransLabel final : public Win32Control, public NativeLabel {
 public:
  WNDPROC own_proc() const override { return label_proc; }
  TransLabel(Win32Window& w, int i, const ControlRecord& r, RaiseEvent raise, TransLabelSettings s)
      : Win32Control(w, i, r, std::move(raise)), model_(std::move(s), *this) {}
  bool create(HWND parent, int id, StartPictures&) override {
    hwnd_ = create_child(*this, kLabelClass, to_wide(caption()), 0, parent, id);
    if (!hwnd_) return false;
    own_window(hwnd_, *this);
    apply_dpi();
    return true;
  }
  void apply_dpi() override {
    font_ = font_for(model_.settings().font, window_.dpi());
    label_scratch().reserve(window_.px(rect_.width), window_.px(rect_.height));
  }
  HFONT font() const { return font_; }
  bool offers_copy() const override { return true; }
  void offer_copy(std::function<std::string()> copy_all) override {
    copy_offered_ = true;
    copy_all_ = std::move(copy_all);
  }
  Value get(int number) const override { return model_.get(number); }
  void set(int number, const Value& v) override { model_.set(number, v); }
  Bytes save() const override { return encode(model_.settings()); }
  void show_caption(const std::string& gbk) override {
    const std::wstring caption = to_wide(gbk);
    if (caption == window_text(hwnd_)) return;
    SetWindowTextW(hwnd_, caption.c_str());
    announce_name(*this);
  }
  void font_changed(const Font&) override { apply_dpi(); }
  // No background of its own: what lies beneath is painted again first.
  void redraw() override { RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

  void paint(HDC dc) {
    RECT r{};
    GetClientRect(hwnd_, &r);
    HDC mem = label_scratch().dc_for(dc, r.right, r.bottom);
    paint_under(window_, hwnd_, mem);
    if (const std::vector<TransLabelModel::Pass> passes = model_.passes(); !passes.empty()) {
      const std::wstring text = to_wide(caption());
      HGDIOBJ old_font = SelectObject(mem, font_);
      SetBkMode(mem, TRANSPARENT);
      const UINT flags = model_.text_flags();
      for (const TransLabelModel::Pass& p : passes) {
        const int dx = window_.px(p.dx), dy = window_.px(p.dy);
        RECT at{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        SetTextColor(mem, colour_ref(p.colour));
        DrawTextW(mem, text.c_str(), -1, &at, flags);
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
    const std::vector<CopyEntry> entries = copy_menu(caption(), copy_all_);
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

  const std::string& caption() const { return model_.settings().caption; }

  TransLabelModel model_;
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

}  // namespace

std::unique_ptr<Win32Control> make_trans_label(Win32Window& w, int i, const ControlRecord& r,
                                               RaiseEvent raise, TransLabelSettings s) {
  return std::make_unique<TransLabel>(w, i, r, std::move(raise), std::move(s));
}

}  // namespace window::win32
