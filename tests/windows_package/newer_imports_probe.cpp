// A program that imports what Windows 7 does not have: a DLL that came with
// Windows 8.1 and a function that came with Windows 10. windows_imports_probe
// checks that imports_test.py names both.
#include <windows.h>

// Declared here: the tree's headers are held to Windows 7 and leave them out.
extern "C" __declspec(dllimport) UINT WINAPI GetDpiForWindow(HWND);
extern "C" __declspec(dllimport) HRESULT WINAPI GetDpiForMonitor(HMONITOR, int, UINT*, UINT*);

int main(int argc, char**) {
  if (argc > 5) {
    UINT x = 0, y = 0;
    GetDpiForMonitor(nullptr, 0, &x, &y);
    return static_cast<int>(GetDpiForWindow(nullptr) + x + y);
  }
  return 0;
}
