// The Win32 layer under the shared runtime (window/toolkit.h): the top-level
// window as its NativeWindow, each control a real child window of its kind's
// class, and what the kinds need from each other. UI thread only, except
// where it says otherwise.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "decode/picture.h"
#include "window/description.h"
#include "window/runtime.h"
#include "window/settings_stream.h"
#include "window/toolkit.h"

namespace window::win32 {

// The window messages of this layer.
inline constexpr UINT kTakeMail = WM_APP + 1;  // the mailbox holds writes for the UI thread
inline constexpr UINT kEndSession = WM_APP + 2;

// Frame and tab strip of the classic look.
inline constexpr int kEdgeHeight = 2;  // SM_CYEDGE
inline constexpr int kTabStripHeight = 23;

// A picture decoded to 32-bit pixels, with its frames' delays.
struct Picture {
  decode::Picture decoded;
  bool empty() const { return decoded.frames.empty(); }
};
std::optional<Picture> decode_bytes(const Bytes& bytes);

// The embedded pictures of a window. Those kept as their pixels are read
// when a control asks; the others are each decoded on a thread of its own
// while the windows are made, and a control waits only for its own.
class PicturesAhead final : public StartPictures {
 public:
  explicit PicturesAhead(const std::vector<std::string_view>& names);
  // The picture of an embedded file, decoded now when it was not asked for.
  std::optional<Picture> picture(std::string_view name);

 private:
  std::map<std::string, std::shared_future<std::optional<Picture>>, std::less<>> ahead_;
};

class Win32Window;

// A control of this layer: every Control of its windows is one.
class Win32Control : public Control {
 public:
  Win32Control(Win32Window& window, int index, const ControlRecord& record, RaiseEvent raise)
      : Control(record),
        window_(window),
        index_(index),
        raise_(std::move(raise)),
        rect_(record.rect) {}

  int index() const { return index_; }
  Win32Window& window() const { return window_; }
  HWND hwnd() const { return hwnd_; }
  // Creates the child window under `parent` at the record's rectangle,
  // visible only when the record starts shown.
  virtual bool create(HWND parent, int child_id, PicturesAhead& pictures) = 0;

  // The common state, on the child window.
  Rect rect() const override { return rect_; }
  void set_rect(const Rect& r) override;
  bool shown() const override;
  void set_shown(bool shown) override;
  bool enabled() const override;
  void set_enabled(bool enabled) override;
  bool visible() const override;
  bool holds_children() const override { return holder() != nullptr; }
  void hold(Control& child) override;
  void raise() override;

  // The child window at the control's rectangle, scaled to the screen.
  void place();
  // Where the controls lying in this one go.
  virtual HWND holder() const { return hwnd_; }
  // Paints what lies under a transparent child: the control's own background.
  virtual void paint_background(HDC /*dc*/) {}
  // For the advanced tab: a child shown only while its page is current.
  virtual bool holds_page_child(HWND /*child*/) const { return false; }
  virtual void set_page_child_wanted(HWND /*child*/, bool /*visible*/) {}
  // What a screen reader is told of the control: its role (ROLE_SYSTEM_...;
  // 0 leaves the system's object as it is) and its name.
  virtual long accessible_role() const { return 0; }
  virtual std::wstring accessible_name() const;
  // The child window's messages through child_proc from now on, its class's
  // procedure after it.
  void chain_proc();
  // For a kind of this layer's own classes: its window procedure, which
  // finds the control through own_control.
  virtual WNDPROC own_proc() const { return nullptr; }
  WNDPROC base_proc() const { return base_proc_; }
  // The class's procedure of the child window, for what the kind passes on.
  LRESULT call_base(HWND h, UINT msg, WPARAM wp, LPARAM lp) const;
  // The kind's window procedure, for messages the layer does not take.
  virtual LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool& done);
  // A message of the child window to its parent that concerns this control
  // (WM_COMMAND, WM_DRAWITEM, WM_CTLCOLOREDIT).
  virtual std::optional<LRESULT> from_parent(UINT /*msg*/, WPARAM /*wp*/, LPARAM /*lp*/) {
    return std::nullopt;
  }
  // The screen's scale changed: fonts and pixel sizes made again.
  virtual void apply_dpi() {}

 protected:
  // The window goes before its controls: nothing but the child window's
  // messages, which end with it, may reach the window from a control.
  Win32Window& window_;
  int index_;  // in the description
  RaiseEvent raise_;
  // Where the control is in its parent, in the description's units (pixels
  // at 96 dpi); the child window lies at this rectangle scaled.
  Rect rect_;
  HWND hwnd_ = nullptr;
  WNDPROC base_proc_ = nullptr;
};

// The top-level window of a loaded window.
class Win32Window final : public NativeWindow {
 public:
  explicit Win32Window(WindowState& state) : state_(state) {}
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;
  // The classic fixed frame around the client size, hidden, centred by its
  // outer rectangle on the primary display.
  bool create();

  WindowState& state() const { return state_; }
  HWND hwnd() const { return hwnd_; }
  // The window's screen scale: 96 is 100 %. The description's units scale
  // by dpi / 96 into the child windows' pixels.
  int dpi() const { return dpi_; }
  int px(int v) const { return MulDiv(v, dpi_, 96); }
  int logical(int v) const { return MulDiv(v, 96, dpi_); }

  Rect outer_rect() const override;
  bool shown() const override { return IsWindowVisible(hwnd_) != FALSE; }
  void set_shown(bool shown) override { ShowWindow(hwnd_, shown ? SW_SHOW : SW_HIDE); }
  bool enabled() const override { return IsWindowEnabled(hwnd_) != FALSE; }
  void relay_events() override;
  int show_with_focus() override;
  int focused() const override;
  void focus(int index, Move how) override;
  void open() override;
  void post_mail() override { PostMessageW(hwnd_, kTakeMail, 0, 0); }
  void close() override;

  // The control of a child window of this window, or nullptr.
  Win32Control* control_of(HWND h) const;
  Win32Control& control(int index) const;
  // A control's child window is made: its messages find it from now on.
  void add_child(HWND h, int index) { by_hwnd_[h] = index; }
  // While the window loads: the children of `parent` lie in the order the
  // description gives them, earliest in front (made so), or no longer.
  void made_in_order(HWND parent) { in_order_.insert(parent); }
  void out_of_order(HWND parent) { in_order_.erase(parent); }
  bool in_order(HWND parent) const { return in_order_.count(parent) != 0; }
  // A timer's ticks, by the identifier it sets on this window.
  void add_timer(UINT_PTR id, RaiseEvent tick) { timers_[id] = std::move(tick); }
  // The control with the focus was hidden: the focus goes on without a key.
  void focus_leaves_hidden();
  // While the window is being shown the loader raises the focus event itself.
  bool showing() const { return showing_; }

  // The top-level window's messages, from its creation on.
  LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp);

 private:
  // The focus back where it was, or on the first of the focus order.
  void give_focus();

  WindowState& state_;
  // Set once at creation: other threads post to it. Destroyed as the user
  // closes it, before this object goes.
  HWND hwnd_ = nullptr;
  bool destroyed_ = false;
  HICON icon_small_ = nullptr, icon_big_ = nullptr;
  std::map<HWND, int> by_hwnd_;
  std::map<UINT_PTR, RaiseEvent> timers_;
  std::set<HWND> in_order_;
  HWND last_focus_ = nullptr;
  int dpi_ = 96;
  bool opened_ = false;
  bool showing_ = false;
};

// The toolkit's making of a control: the kind of the record, or nothing when
// its settings cannot be read.
std::unique_ptr<Win32Control> make_kind(Win32Window& window, int index, const ControlRecord& r,
                                        RaiseEvent raise);
// Any thread: a picture written to a picture box, decoded; nothing when the
// box shows those bytes already (the write goes over as it is) or the
// property is not a picture.
std::unique_ptr<Prepared> prepare_picture(const ControlRecord& r, int number, Value& value);

bool on_ui_thread();
HINSTANCE instance();

// Registers the layer's window classes, once.
void register_classes();
// The top-level class is registered at the first window's making, with its
// icons; the installer finds a running program by the class's name.
inline constexpr wchar_t kTopClass[] = L"XinghengyiWindow";
inline constexpr wchar_t kBoxClass[] = L"XinghengyiPicture";
inline constexpr wchar_t kLabelClass[] = L"XinghengyiLabel";
inline constexpr wchar_t kTabClass[] = L"XinghengyiTab";

// The top-level window's procedure; every child window's messages pass
// through child_proc first: the common events, the window's keys, then the kind.
LRESULT CALLBACK top_window_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK child_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// The procedure of this layer's own classes: child_proc once the control's
// messages are relayed, the kind's own_proc before, the system's default for
// the messages of the window's making.
LRESULT CALLBACK own_class_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// The control of a child window of this layer's own classes (own_window,
// from its making on), or nullptr.
void own_window(HWND h, Win32Control& c);
Win32Control* own_control(HWND h);

// The answer to WM_GETOBJECT for the client area: the system's accessible
// object with this name, description and role; nothing for other objects.
std::optional<LRESULT> answer_get_object(HWND h, WPARAM wp, LPARAM lp, const std::wstring& name,
                                         const std::wstring& description, long role);

// Texts: GBK and UTF-16.
std::wstring from_utf8(std::string_view utf8);
std::wstring to_wide(std::string_view gbk);
std::string from_wide(std::wstring_view text);

// Fonts: a stored block to a GDI font by its Windows face name; a face the
// system lacks (no glyph for the program's own characters) is drawn with the
// embedded subset that stands in for it, registered for the process at its
// first use. Empty block: the default GUI font.
// The fonts live until the process ends; the same block gives the same font.
HFONT font_for(const Font& block, int dpi = 96);
// A font for a text of the layer's own (the copy menu's entries): the
// system's GUI face when it draws every character, else a Chinese face of
// the system's.
HFONT ui_font_for(std::wstring_view text);
// The face a font was made with, for tests and accessibility.
std::wstring face_of(HFONT font);
// A memory device context of the screen's kind for measuring text and
// asking fonts what they draw (UI thread only; whatever is selected into it
// is selected back out by the caller).
HDC measuring_dc();

// 0x00BBGGRR, kSystemFace for the button face now.
COLORREF colour_ref(std::uint32_t bgr);

// Draws a picture frame at `at` (box coordinates), over `background`. The
// frame is first brought smoothly to `size`, its size on this screen (an
// empty size: the size of `at`); from there a display mode's stretch to `at`
// takes pixel by pixel, as it does at 100 %.
void draw_frame(HDC dc, const decode::Frame& frame, RECT at, COLORREF background, const RECT& clip,
                SIZE size = {});

// The frame at width x height, resampled smoothly (decode/resample.h) once
// and kept while the frame's pixels live; the frame itself at its own size.
decode::Frame scaled_frame(const decode::Frame& frame, int width, int height);

}  // namespace window::win32
