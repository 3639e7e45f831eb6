// What a toolkit layer may call of the shared runtime, and what it may ask
// of a loaded window's state (which only the runtime changes). The other
// half of the contract, what a layer implements, is window/toolkit.h.
//
// Every function runs on the UI thread, except where it says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "window/description.h"
#include "window/runtime.h"
#include "window/toolkit.h"

namespace window {

// A loaded window, as a layer sees it.
WindowHandle handle_of(const WindowState& s);
const WindowDescription& description_of(const WindowState& s);
// Its controls, by description index.
std::span<const std::unique_ptr<Control>> controls_of(const WindowState& s);
Control& control_at(const WindowState& s, std::size_t index);
// The focus order, by description index.
const std::vector<int>& focus_order_of(const WindowState& s);
// Its top-level window, once made.
NativeWindow* native_of(const WindowState& s);
// Whether open_window has run.
bool is_open(const WindowState& s);

// The copy menu of a label of a copy group (add_copy_group), as it opens
// now: "复制" with the label's caption, "复制全部结果" with what `copy_all`
// composes; an entry with nothing to copy is left out, and with neither the
// menu does not open. The toolkit puts an entry's text on the clipboard as
// Unicode.
struct CopyEntry {
  std::string_view label;  // UTF-8
  std::string text;        // GBK
};
std::vector<CopyEntry> copy_menu(const std::string& caption_gbk,
                                 const std::function<std::string()>& copy_all);

std::shared_ptr<WindowState> find_window(WindowHandle w);
// The control named `name`, or nullptr.
Control* lookup(WindowState& s, std::string_view name);
// Takes the window out of the registry and destroys its native side.
void destroy_window(std::uint32_t id);
void destroy_all_windows();
// On the UI thread: applies the writes waiting in the window's mailbox.
void drain_mailbox(std::uint32_t id);

// The focus cycle: the next (previous) control of the focus order from
// control `from` (a description index, -1 for none) that `usable` accepts;
// -1 when none does.
int next_in_focus_cycle(const WindowState& s, int from, bool forward,
                        const std::function<bool(const Control&)>& usable);
// The window is on screen for the first time (or, loaded hidden, loading is
// done): every control hears of it, once; later calls do nothing.
void open_window(WindowState& s);

// Moves the focus along the cycle to the next visible, enabled control;
// `by_keys` for Tab and Shift+Tab (and Enter), not for a move that hiding or
// disabling the focused control causes.
void move_focus(WindowState& s, bool forward, bool by_keys);

// The text of the fatal error box (GBK):
//   "运行时出错!\r\n\r\n" ["错误代码：" code "\r\n\r\n"] ["错误信息：" message "\r\n"]
std::string fatal_error_text(std::optional<std::int32_t> code,
                             const std::optional<std::string>& message_gbk);

// What a key press means to the window, after its key-down event ran.
enum class KeyAction {
  kNone,           // the control handles it
  kSwallow,        // nothing happens (Esc, F1)
  kFocusNext,      // Tab, or Enter where the window moves the focus with it
  kFocusPrevious,  // Shift+Tab
  kPress,          // Enter on a control that it presses
};
// `key` a virtual-key code, `state` key-state bits (kKeyCtrl ...), `index`
// the control's description index or -1 for the window.
KeyAction key_action(const WindowState& s, int index, std::int32_t key, std::int32_t state);
// Runs what key_action decided; says whether the key was used up.
bool act_on_key(WindowState& s, int index, KeyAction action);

}  // namespace window
