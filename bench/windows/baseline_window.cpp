// The baseline for the Windows program's start-up: the least a Win32 program
// of the main window's kind shows. One top-level window in the classic fixed
// frame (caption, system menu, minimise box; not resizable) with the main
// window's client size, one static text and one edit box, painted by the
// system's own controls in the default GUI font. Nothing else: no resources,
// no manifest, no timers, no network. The focus stays on the window itself,
// as the program keeps it off its edit boxes at start: no caret blinks, so
// the window falls quiet once painted.
#include <windows.h>

namespace {

constexpr int kClientWidth = 634;
constexpr int kClientHeight = 597;

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = window_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"BaselineWindow";
  if (!RegisterClassExW(&wc)) return 1;

  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  HWND top = CreateWindowExW(0, wc.lpszClassName, L"Baseline", style, CW_USEDEFAULT, CW_USEDEFAULT,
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
  ShowWindow(top, show);
  UpdateWindow(top);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
