// What the Win32 window tests and the toolkit suite's Win32 driver do alike
// around the window: the program's screen-scale awareness, and letting the
// window handle its messages.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Aware of each screen's scale, as the program's manifest declares it.
inline void become_dpi_aware() {
  using SetAwareness = BOOL(WINAPI*)(HANDLE);
  if (auto f = reinterpret_cast<SetAwareness>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"))))
    f(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

// Lets the window handle what is waiting for it, for `ms`.
inline void pump(int ms = 50) {
  const DWORD until = GetTickCount() + static_cast<DWORD>(ms);
  do {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    Sleep(5);
  } while (GetTickCount() < until);
}
