// The same-shape baseline for the Windows program's start-up: the main
// window as any plain Win32 program would make it. One top-level window with
// the description's title, frame, client size and stacking, and a child
// window for every control but the timers, each of the system's own class
// for its kind (EDIT for an edit box, BUTTON for the two buttons, STATIC for
// the rest), in its parent at its rectangle, shown or hidden as described,
// with its caption and its font. No pictures, icons, own classes, drawing of
// its own, timers or network. The window description is window_data's, so
// the baseline keeps the program's shape as the description changes. The
// focus stays on the window itself, as the program keeps it off its edit
// boxes at start.
#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plain_window.h"
#include "window/description.h"
#include "window/settings_stream.h"

namespace {

using window::ControlRecord;
using window::Kind;

std::wstring wide(std::string_view gbk) {
  if (gbk.empty()) return {};
  const int n = static_cast<int>(gbk.size());
  std::wstring out(gbk.size(), L'\0');
  out.resize(static_cast<std::size_t>(MultiByteToWideChar(936, 0, gbk.data(), n, out.data(), n)));
  return out;
}

// One font for each distinct stored block; an empty block (or one that is
// not a LOGFONT) is the default GUI font.
HFONT font_of(const window::Font& block) {
  static std::vector<std::pair<window::Font, HFONT>> made;
  const auto f = window::decode_logfont(block);
  if (!f) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (const auto& [stored, font] : made)
    if (stored == block) return font;
  LOGFONTW lf{};
  lf.lfHeight = f->height;
  lf.lfWidth = f->width;
  lf.lfEscapement = f->escapement;
  lf.lfOrientation = f->orientation;
  lf.lfWeight = f->weight;
  lf.lfItalic = f->italic;
  lf.lfUnderline = f->underline;
  lf.lfStrikeOut = f->strike_out;
  lf.lfCharSet = f->charset;
  lf.lfOutPrecision = f->out_precision;
  lf.lfClipPrecision = f->clip_precision;
  lf.lfQuality = f->quality;
  lf.lfPitchAndFamily = f->pitch_and_family;
  wcsncpy(lf.lfFaceName, wide(f->face).c_str(), LF_FACESIZE - 1);
  made.emplace_back(block, CreateFontIndirectW(&lf));
  return made.back().second;
}

// What a control shows as a standard child window.
struct Shape {
  const wchar_t* cls = L"STATIC";
  DWORD style = SS_LEFT;
  std::string caption;  // GBK
  window::Font font;
};

Shape shape_of(const ControlRecord& r) {
  Shape s;
  const window::Bytes* stream = nullptr;
  if (const auto* settings = std::get_if<window::SettingsStream>(&r.props))
    stream = &settings->data;
  switch (r.kind) {
    case Kind::kEditBox:
      s.cls = L"EDIT";
      s.style = ES_AUTOHSCROLL | ES_LEFT | WS_BORDER;
      s.font = std::get<window::EditBoxProps>(r.props).font;
      break;
    case Kind::kButton: {
      const auto& b = std::get<window::ButtonProps>(r.props);
      s.cls = L"BUTTON";
      s.style = BS_PUSHBUTTON | (b.multi_line ? BS_MULTILINE : 0);
      s.caption = b.caption;
      break;
    }
    case Kind::kSuperBtn:
      s.cls = L"BUTTON";
      s.style = BS_PUSHBUTTON;
      if (auto b = window::decode_super_btn(stream ? *stream : window::Bytes{})) {
        s.caption = b->caption;
        s.font = b->font;
      }
      break;
    case Kind::kTransLabel:
      if (auto l = window::decode_trans_label(stream ? *stream : window::Bytes{})) {
        s.caption = l->caption;
        s.font = l->font;
      }
      break;
    case Kind::kPageControl:
      // The strip as one text: the current page's caption.
      if (auto p = window::decode_page_control(stream ? *stream : window::Bytes{})) {
        if (!p->tabs.empty()) s.caption = p->tabs.front().caption;
        s.font = p->caption_font;
      }
      break;
    case Kind::kPicBox:
    case Kind::kTimer:
    case Kind::kWindow:
      break;
  }
  return s;
}

// The child windows of the controls that lie in `parent` (empty: the window
// itself), then theirs. Siblings are made in description order: a child
// window made later lies behind, so the earlier lies in front. False when one
// cannot be made.
bool make_children(const window::WindowDescription& d, std::string_view parent, HWND into,
                   HINSTANCE instance) {
  for (const ControlRecord& r : d.controls) {
    if (r.parent != parent || r.kind == Kind::kTimer) continue;
    const Shape s = shape_of(r);
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | s.style;
    if (r.flags & window::kVisible) style |= WS_VISIBLE;
    if (r.flags & window::kTabStop) style |= WS_TABSTOP;
    if (r.flags & window::kDisabled) style |= WS_DISABLED;
    HWND h = CreateWindowExW(0, s.cls, wide(s.caption).c_str(), style, r.rect.left, r.rect.top,
                             r.rect.width, r.rect.height, into, nullptr, instance, nullptr);
    if (!h) return false;
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_of(s.font)), FALSE);
    if (!make_children(d, r.name, h, instance)) return false;
  }
  return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  const window::WindowDescription& d = window::main_window_description();
  const window::WindowRecord& wr = d.window;

  constexpr const wchar_t* kClass = L"BaselineShapeWindow";
  if (!baseline::register_plain_class(instance, kClass)) return 1;

  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (wr.minimize_button) style |= WS_MINIMIZEBOX;
  if (wr.maximize_button) style |= WS_MAXIMIZEBOX;
  const DWORD ex = wr.always_on_top ? WS_EX_TOPMOST : 0;
  RECT frame{0, 0, wr.client.width, wr.client.height};
  AdjustWindowRectEx(&frame, style, FALSE, ex);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  HWND top = CreateWindowExW(ex, kClass, wide(wr.title).c_str(), style,
                             (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                             (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr,
                             nullptr, instance, nullptr);
  if (!top) return 1;
  if (!make_children(d, {}, top, instance)) return 1;
  return baseline::show_and_run(top, show);
}
