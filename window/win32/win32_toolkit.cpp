// The Win32 toolkit under the shared runtime: the top-level window, the
// controls' child windows made from their records, the thread rule, the
// message loop and the error box.

#include <algorithm>

#include "controls.h"
#include "controls/control.h"
#include "start_pictures.h"
#include "top_window.h"
#include "win32_text.h"
#include "window/gbk.h"
#include "window/widgets_win32.h"

namespace window {
namespace win32 {
namespace {

DWORD g_ui_thread = 0;

class Win32Toolkit final : public Toolkit {
 public:
  bool on_ui_thread() const override { return win32::on_ui_thread(); }
  // The class's and the window's icons come from the .ico at the system's sizes.
  bool reads_icon_itself() const override { return true; }

  std::unique_ptr<NativeWindow> make_window(WindowState& s, StartPictures&) override {
    auto top = std::make_unique<Win32Window>(s);
    if (!top->create()) fatal_error(std::nullopt, gbk("载入启动窗口失败"));
    return top;
  }

  std::unique_ptr<Control> make_control(const ControlRecord& r, NativeWindow& window,
                                        StartPictures& pictures, RaiseEvent raise) override;

  bool controls_made(WindowState& s, StartPictures& pictures) override;

  void run_loop() override {
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
      if (!m.hwnd && m.message == kEndSession) {
        destroy_window(static_cast<std::uint32_t>(m.wParam));
        if (open_windows() == 0) break;
        continue;
      }
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }

  // The box runs a loop of its own on whichever thread shows it.
  void error_box(const std::string& text) override {
    MessageBoxW(nullptr, to_wide(text).c_str(), L"\u9519\u8bef",
                MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
  }
};

// The control objects come first; their child windows follow together once
// all are made (controls_made).
std::unique_ptr<Control> Win32Toolkit::make_control(const ControlRecord& r, NativeWindow& window,
                                                    StartPictures&, RaiseEvent raise) {
  auto& top = static_cast<Win32Window&>(window);
  const WindowState& s = top.state();
  const int index = static_cast<int>(&r - description_of(s).controls.data());
  return make_kind(top, index, r, std::move(raise));
}

// The child windows, each under its parent's holder: parents before the
// controls they hold, and the children of one parent in the description's
// order. A new child window goes below its siblings, so this order is the
// stacking itself (earlier in front) and the loader's raise pass has nothing
// to move.
bool Win32Toolkit::controls_made(WindowState& s, StartPictures& pictures) {
  auto& top = static_cast<Win32Window&>(*native_of(s));
  const WindowDescription& d = description_of(s);
  const std::size_t n = d.controls.size();
  std::vector<int> parent(n, -1), depth(n, 0);
  for (std::size_t k = 0; k < n; ++k)
    if (!d.controls[k].parent.empty()) parent[k] = find_control(d, d.controls[k].parent);
  for (std::size_t k = 0; k < n; ++k)
    // A chain longer than the controls is a loop: those stay under the window.
    for (int p = parent[k], steps = 0; p >= 0 && steps <= static_cast<int>(n);
         p = parent[static_cast<std::size_t>(p)], ++steps)
      ++depth[k];
  std::vector<int> order(n);
  for (std::size_t k = 0; k < n; ++k) order[k] = static_cast<int>(k);
  std::stable_sort(order.begin(), order.end(), [&depth](int a, int b) {
    return depth[static_cast<std::size_t>(a)] < depth[static_cast<std::size_t>(b)];
  });
  std::vector<bool> made(n, false);
  for (int index : order) {
    const auto k = static_cast<std::size_t>(index);
    auto& c = static_cast<Win32Control&>(control_at(s, k));
    HWND into = top.hwnd();
    if (const int p = parent[k]; p >= 0 && made[static_cast<std::size_t>(p)])
      if (HWND holder =
              static_cast<Win32Control&>(control_at(s, static_cast<std::size_t>(p))).holder())
        into = holder;
    if (!c.create(into, c.child_id, pictures)) return false;
    made[k] = true;
    if (HWND h = c.hwnd()) {
      top.add_child(h, index);
      top.made_in_order(into);
      if (d.controls[k].flags & kDisabled) EnableWindow(h, FALSE);
    }
  }
  return true;
}

}  // namespace

bool on_ui_thread() {
  return g_ui_thread != 0 && GetCurrentThreadId() == g_ui_thread;
}

HINSTANCE instance() {
  return GetModuleHandleW(nullptr);
}

}  // namespace win32

using namespace win32;

Toolkit& toolkit() {
  static Win32Toolkit tk;
  return tk;
}

void init_services(int&, char**) {
  static bool done = false;
  if (done) return;
  done = true;
  g_ui_thread = GetCurrentThreadId();
  register_classes();
}

HWND window_hwnd(WindowHandle window) {
  auto s = find_window(window);
  return s && native_of(*s) ? static_cast<Win32Window&>(*native_of(*s)).hwnd() : nullptr;
}

HWND control_hwnd(WindowHandle window, std::string_view control) {
  auto s = find_window(window);
  if (!s) return nullptr;
  Control* c = lookup(*s, control);
  return c ? static_cast<Win32Control*>(c)->hwnd() : nullptr;
}

}  // namespace window
