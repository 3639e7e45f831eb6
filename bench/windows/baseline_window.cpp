// The baseline for the Windows program's start-up: the least a Win32 program
// of the main window's kind shows. One top-level window in the classic fixed
// frame (caption, system menu, minimise box; not resizable) with the main
// window's client size, one static text and one edit box, painted by the
// system's own controls in the default GUI font. Nothing else: no resources,
// no manifest, no timers, no network. The focus stays on the window itself,
// as the program keeps it off its edit boxes at start: no caret blinks, so
// the window falls quiet once painted.
#include <windows.h>

#include "plain_window.h"

namespace {

constexpr int kClientWidth = 634;
constexpr int kClientHeight = 597;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  constexpr const wchar_t* kClass = L"BaselineWindow";
  if (!baseline::register_plain_class(instance, kClass)) return 1;

  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  HWND top = CreateWindowExW(0, kClass, L"Baseline", style, CW_USEDEFAULT, CW_USEDEFAULT,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                             instance, nullptr);
  if (!top) return 1;
  const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
  HWND text = CreateWindowExW(0, L"STATIC", L"Baseline 0.500", WS_CHILD | WS_VISIBLE, 20, 20, 200,
                              24, top, nullptr, instance, nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                              20, 60, 200, 24, top, nullptr, instance, nullptr);
  if (!text || !edit) return 1;
  SendMessageW(text, WM_SETFONT, font, FALSE);
  SendMessageW(edit, WM_SETFONT, font, FALSE);
  return baseline::show_and_run(top, show);
}
