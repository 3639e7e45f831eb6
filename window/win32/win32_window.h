// The Win32 layer's own state: one record per loaded window, one per control
// (each control a real child window of its kind's class), and what the kinds
// need from each other. UI thread only, except the registry and the mailbox.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode/picture.h"
#include "window/description.h"
#include "window/runtime.h"
#include "window/settings_stream.h"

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

class Control;
struct WindowState;

// The events that a control raises through the runtime.
using Raise = std::function<void(int event, EventArgs args)>;

class Control {
 public:
  Control(WindowState& window, int index, const ControlRecord& record)
      : window_(window), index_(index), record_(record) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const ControlRecord& record() const { return record_; }
  int index() const { return index_; }
  WindowState& window() const { return window_; }
  HWND hwnd() const { return hwnd_; }
  // Creates the child window under `parent` at the record's rectangle, hidden.
  virtual bool create(HWND parent, int child_id) = 0;
  virtual bool can_focus() const { return false; }
  // A transparent label: the copy menu can be offered on it.
  virtual bool offers_copy() const { return false; }
  virtual void offer_copy(std::function<std::string()> /*copy_all*/) {}
  // The kind's own properties, prop::kFirstOwn and up; a number that is not
  // the kind's reads 0 and writes nothing.
  virtual Value get(int number) const = 0;
  virtual void set(int number, const Value& v) = 0;
  // A picture's bytes and what the writing thread decoded of them, adopted here.
  virtual void adopt_picture(Bytes /*bytes*/, std::optional<Picture> /*picture*/) {}
  virtual bool prepares_pictures(int /*number*/) const { return false; }
  // Whether `bytes` are the picture shown already (decoding them again would
  // give what is shown); safe on any thread.
  virtual bool shows_bytes(const Bytes& /*bytes*/) const { return false; }
  virtual Bytes save() const { return {}; }
  // Where the controls lying in this one go.
  virtual HWND holder() const { return hwnd_; }
  // Paints what lies under a transparent child: the control's own background.
  virtual void paint_background(HDC /*dc*/) {}
  // The window is on screen for the first time.
  virtual void window_opened() {}
  // For the advanced tab: a child shown only while its page is current.
  virtual bool holds_page_child(HWND /*child*/) const { return false; }
  virtual void set_page_child_wanted(HWND /*child*/, bool /*visible*/) {}
  virtual void add_to_page(HWND /*child*/, int /*page*/) {}
  // A super button that Enter clicks.
  virtual bool enter_clicks() const { return false; }
  // What a screen reader is told of the control: its role (ROLE_SYSTEM_...;
  // 0 leaves the system's object as it is) and its name.
  virtual long accessible_role() const { return 0; }
  virtual std::wstring accessible_name() const;
  // The kind's window procedure, for messages the layer does not take.
  virtual LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool& done);
  // A message of the child window to its parent that concerns this control
  // (WM_COMMAND, WM_DRAWITEM, WM_CTLCOLOREDIT).
  virtual std::optional<LRESULT> from_parent(UINT /*msg*/, WPARAM /*wp*/, LPARAM /*lp*/) {
    return std::nullopt;
  }

  // The screen's scale changed: fonts and pixel sizes made again.
  virtual void apply_dpi() {}

  std::string tag;
  std::int32_t pointer = 0;
  std::int32_t child_id = 0;
  // Where the control is in its parent, in the description's units (pixels
  // at 96 dpi); the child window lies at this rectangle scaled.
  Rect rect;

 protected:
  WindowState& window_;
  int index_;
  const ControlRecord& record_;
  HWND hwnd_ = nullptr;
};

// A property write from another thread, waiting for the UI thread.
struct Pending {
  std::string control;
  int number;
  Value value;
  bool prepared = false;
  std::optional<Picture> picture;
};

struct WindowState {
  WindowHandle handle;
  const WindowDescription* description = nullptr;
  HandlerRegistry handlers;
  HWND top = nullptr;
  HICON icon_small = nullptr, icon_big = nullptr;
  std::vector<std::unique_ptr<Control>> controls;  // by description index
  std::vector<int> focus_order;
  std::map<HWND, int> by_hwnd;  // -1: the window itself
  bool opened = false;
  HWND last_focus = nullptr;
  // The window's screen scale: 96 is 100 %. The description's units scale
  // by dpi / 96 into the child windows' pixels.
  int dpi = 96;
  int px(int v) const { return MulDiv(v, dpi, 96); }
  int logical(int v) const { return MulDiv(v, 96, dpi); }
  std::mutex mailbox_mutex;
  std::vector<Pending> mailbox;
  // The embedded pictures of the description, decoded on threads of their
  // own while the windows are made.
  std::map<std::string, std::shared_future<std::optional<Picture>>, std::less<>> pictures_ahead;
  std::optional<Picture> embedded_picture(std::string_view name);

  Control* control(std::string_view name);
  Control* control_of(HWND h);
  // To the next (previous) visible, enabled control of the focus order.
  void move_focus(bool forward, bool by_keys = true);
  // The control with the focus was hidden: the focus goes on without a key.
  void focus_leaves_hidden();
  void open();
};

std::unique_ptr<Control> make_control(WindowState& w, int index, const ControlRecord& r);

// The registry, usable from any thread.
std::shared_ptr<WindowState> find_window(WindowHandle w);
bool on_ui_thread();
HINSTANCE instance();

// Registers the layer's window classes, once.
void register_classes();
inline constexpr wchar_t kTopClass[] = L"XinghengyiWindow";
inline constexpr wchar_t kBoxClass[] = L"XinghengyiPicture";
inline constexpr wchar_t kLabelClass[] = L"XinghengyiLabel";
inline constexpr wchar_t kTabClass[] = L"XinghengyiTab";

// Every child window's messages pass here first: the common events, the
// window's keys, then the kind.
LRESULT CALLBACK top_window_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK child_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);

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
