// The Win32 window in process, under wine on a display of its own: the main
// window built from its description, driven with real window messages and
// read back through the runtime and the child windows themselves.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "accessible_object.h"
#include "assets/assets.h"
#include "decode/picture.h"
#include "decode/placement.h"
#include "decode/resample.h"
#include "decode/stored_pixels.h"
#include "message_pump.h"
#include "test_support/gbk.h"
#include "window/description.h"
#include "window/gbk.h"
#include "window/runtime.h"
#include "window/settings_stream.h"
#include "window/widgets_win32.h"

namespace {

using window::EventArgs;
using window::WindowHandle;
namespace prop = window::prop;
namespace event = window::event;

std::wstring wide(std::string_view utf8) {
  std::wstring out(utf8.size(), L'\0');
  out.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
                                                          static_cast<int>(utf8.size()), out.data(),
                                                          static_cast<int>(out.size()))));
  return out;
}

std::wstring text_of(HWND h) {
  wchar_t buf[512] = {};
  GetWindowTextW(h, buf, 512);
  return buf;
}

RECT rect_in_parent(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

struct Seen {
  std::string control;
  int event;
  EventArgs args;
};

// The screen's scale of a window, 96 at 100 %.
int dpi_of(HWND h) {
  using GetDpi = UINT(WINAPI*)(HWND);
  if (auto f = reinterpret_cast<GetDpi>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow"))))
    return static_cast<int>(f(h));
  HDC dc = GetDC(h);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(h, dc);
  return dpi;
}

class Win32WindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    become_dpi_aware();
    int argc = 0;
    window::init_services(argc, nullptr);
  }
  void SetUp() override {
    window::set_event_observer([this](WindowHandle, std::string_view c, int e, const EventArgs& a) {
      seen_.push_back({std::string(c), e, a});
    });
    w_ = window::load_window(window::main_window_description(), {});
    ASSERT_TRUE(window::window_exists(w_));
    pump(200);
    seen_.clear();
  }
  void TearDown() override {
    window::set_event_observer({});
    window::close_window(w_);
    pump();
  }
  HWND hwnd(const char* control) const { return window::control_hwnd(w_, control); }

  WindowHandle w_;
  std::vector<Seen> seen_;
};

// Every control a child window at its described rectangle, in its described
// parent, its caption as its window text; the frame fixed, on top, with no
// maximise box.
TEST_F(Win32WindowTest, ControlsLieWhereTheDescriptionPutsThem) {
  const window::WindowDescription& d = window::main_window_description();
  HWND top = window::window_hwnd(w_);
  RECT client{};
  GetClientRect(top, &client);
  EXPECT_EQ(client.right, d.window.client.width);
  EXPECT_EQ(client.bottom, d.window.client.height);
  const LONG style = GetWindowLongW(top, GWL_STYLE), ex = GetWindowLongW(top, GWL_EXSTYLE);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_EQ(text_of(top), wide(window::gbk_to_utf8(d.window.title)));
  for (const window::ControlRecord& r : d.controls) {
    SCOPED_TRACE(std::string(r.name));
    HWND h = window::control_hwnd(w_, r.name);
    if (r.kind == window::Kind::kTimer) {
      EXPECT_EQ(h, nullptr);
      continue;
    }
    ASSERT_NE(h, nullptr);
    const RECT got = rect_in_parent(h);
    EXPECT_EQ(got.left, r.rect.left);
    EXPECT_EQ(got.top, r.rect.top);
    EXPECT_EQ(got.right - got.left, r.rect.width);
    // An edit box grows to one line of its font; nothing shrinks.
    if (r.kind == window::Kind::kEditBox)
      EXPECT_GE(got.bottom - got.top, r.rect.height);
    else
      EXPECT_EQ(got.bottom - got.top, r.rect.height);
    HWND parent = r.parent.empty() ? top : window::control_hwnd(w_, r.parent);
    EXPECT_EQ(GetParent(h), parent);
  }
  for (const auto& [control, caption] :
       {std::pair{"超级按钮1", "计算"}, std::pair{"透明标签29", "澄川投研社 "},
        std::pair{"透明标签32", "每周大盘图解"}, std::pair{"高级选择夹1", "K线在0.500上方"}})
    EXPECT_EQ(text_of(hwnd(control)), wide(caption)) << control;
}

// What `draw` puts into a w x h bitmap of 32-bit pixels that starts as
// `fill`: the pixels as the bitmap holds them, 0xAARRGGBB.
std::vector<std::uint32_t> drawn(int w, int h, const std::function<void(HDC)>& draw,
                                 std::uint32_t fill = 0) {
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, dib);
  const std::size_t n = bits ? std::size_t(w) * h : 0;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  std::fill_n(pixels, n, fill);
  draw(dc);
  GdiFlush();
  std::vector<std::uint32_t> out(pixels, pixels + n);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
  return out;
}

// An icon's pixels drawn at `size` over black, as the system draws it.
std::vector<std::uint32_t> icon_pixels(HICON icon, int size) {
  return drawn(size, size,
               [&](HDC dc) { DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL); });
}

// The window has the described icon at the system's two sizes, whether it
// holds them itself or through its class: without them the system would
// show a default icon of its own.
TEST_F(Win32WindowTest, TheWindowShowsTheDescribedIcon) {
  HWND top = window::window_hwnd(w_);
  const auto bytes = assets::get(window::main_window_description().window.icon);
  ASSERT_GE(bytes.size(), 6u);
  for (const auto& [which, metric, from_class] :
       {std::tuple{ICON_BIG, SM_CXICON, GCLP_HICON},
        std::tuple{ICON_SMALL, SM_CXSMICON, GCLP_HICONSM}}) {
    const int size = GetSystemMetrics(metric);
    SCOPED_TRACE(size);
    auto icon = reinterpret_cast<HICON>(SendMessageW(top, WM_GETICON, which, 0));
    if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(top, from_class));
    ASSERT_NE(icon, nullptr);
    auto* data = const_cast<PBYTE>(bytes.data());
    const int offset = LookupIconIdFromDirectoryEx(data, TRUE, size, size, LR_DEFAULTCOLOR);
    ASSERT_GT(offset, 0);
    HICON expected =
        CreateIconFromResourceEx(data + offset, static_cast<DWORD>(bytes.size() - offset), TRUE,
                                 0x00030000, size, size, LR_DEFAULTCOLOR);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(icon_pixels(icon, size), icon_pixels(expected, size));
    DestroyIcon(expected);
  }
}

// Among the children of each parent, one earlier in the description lies in
// front of every later one.
TEST_F(Win32WindowTest, EarlierInTheDescriptionLiesInFront) {
  const window::WindowDescription& d = window::main_window_description();
  std::map<HWND, int> index;
  std::set<HWND> parents;
  for (std::size_t k = 0; k < d.controls.size(); ++k)
    if (HWND h = window::control_hwnd(w_, d.controls[k].name)) {
      index[h] = static_cast<int>(k);
      parents.insert(GetParent(h));
    }
  std::size_t seen = 0;
  for (HWND parent : parents) {
    int above = -1;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      auto it = index.find(c);
      if (it == index.end()) continue;
      ++seen;
      EXPECT_GT(it->second, above) << d.controls[static_cast<std::size_t>(it->second)].name;
      above = it->second;
    }
  }
  EXPECT_EQ(seen, index.size());
}

// A control lies in its parent wherever the parent stands in the
// description, before it or after it; the child identifiers count from the
// description's last record, 100 for it.
TEST(Win32Layout, AChildLiesInItsParentWhereverTheParentIsDescribed) {
  int argc = 0;
  window::init_services(argc, nullptr);
  using window::ControlRecord, window::Kind;
  const window::KindProps box = window::PicBoxProps{};
  const ControlRecord outer{.name = "外框",
                            .kind = Kind::kPicBox,
                            .rect = {10, 20, 200, 100},
                            .flags = window::kVisible,
                            .props = box};
  const ControlRecord inner{.name = "内框",
                            .kind = Kind::kPicBox,
                            .parent = "外框",
                            .rect = {5, 6, 50, 40},
                            .flags = window::kVisible,
                            .props = box};
  for (const bool parent_first : {true, false}) {
    SCOPED_TRACE(parent_first ? "parent first" : "parent last");
    window::WindowDescription d;
    d.window.client = {0, 0, 320, 200};
    d.controls = parent_first ? std::vector{outer, inner} : std::vector{inner, outer};
    const WindowHandle w = window::load_window(d, {});
    HWND in = window::control_hwnd(w, "内框"), out = window::control_hwnd(w, "外框");
    ASSERT_TRUE(in && out);
    EXPECT_EQ(GetParent(in), out);
    EXPECT_EQ(GetParent(out), window::window_hwnd(w));
    const RECT at = rect_in_parent(in);
    EXPECT_EQ(at.left, 5);
    EXPECT_EQ(at.top, 6);
    EXPECT_EQ(at.right - at.left, 50);
    EXPECT_EQ(at.bottom - at.top, 40);
    EXPECT_TRUE(IsWindowVisible(in));
    EXPECT_EQ(GetDlgCtrlID(parent_first ? in : out), 100);
    EXPECT_EQ(GetDlgCtrlID(parent_first ? out : in), 110);
    EXPECT_EQ(window::control_child_id(w, "内框"), GetDlgCtrlID(in));
    window::close_window(w);
    pump();
  }
}

// Loading gives the focus to the first of the focus order and tells that
// control once.
TEST(Win32Focus, LoadingRaisesOneFocusEvent) {
  int argc = 0;
  window::init_services(argc, nullptr);
  std::vector<std::string> focused;
  window::set_event_observer([&focused](WindowHandle, std::string_view c, int e, const EventArgs&) {
    if (e == event::kFocusGained) focused.emplace_back(c);
  });
  const WindowHandle w = window::load_window(window::main_window_description(), {});
  pump(200);
  window::set_event_observer({});
  EXPECT_EQ(focused, std::vector<std::string>{"超级按钮1"});
  EXPECT_EQ(GetFocus(), window::control_hwnd(w, "超级按钮1"));
  window::close_window(w);
  pump();
}

// The focus starts on the calculate button and goes round the focus order
// with Tab, back with Shift+Tab; Enter in an edit box moves it on; Esc does
// not close the window.
TEST_F(Win32WindowTest, TabEnterAndEscMoveTheFocusAsDescribed) {
  const std::vector<std::string> order = window::focus_order(w_);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "超级按钮1");
  EXPECT_EQ(GetFocus(), hwnd("超级按钮1"));
  auto key = [](UINT vk) {
    SendMessageW(GetFocus(), WM_KEYDOWN, vk, 1);
    SendMessageW(GetFocus(), WM_KEYUP, vk, 0xC0000001);
    pump(20);
  };
  for (std::size_t k = 1; k <= order.size(); ++k) {
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), window::control_hwnd(w_, order[k % order.size()])) << "tab " << k;
  }
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  key(VK_TAB);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(GetFocus(), window::control_hwnd(w_, order.back())) << "shift+tab";
  SetFocus(hwnd("生命线"));
  const auto at = std::find(order.begin(), order.end(), "生命线") - order.begin();
  key(VK_RETURN);
  EXPECT_EQ(GetFocus(), window::control_hwnd(w_, order[(at + 1) % order.size()])) << "enter";
  key(VK_ESCAPE);
  EXPECT_TRUE(window::window_exists(w_));
}

// When the control with the focus is hidden (its tab page goes away), the
// focus goes on to the next shown control of the order; a box reached so has
// nothing selected, its caret at the end, so the next key typed adds to it.
TEST_F(Win32WindowTest, AHiddenFocusMovesOnWithoutSelecting) {
  const std::vector<std::string> order = window::focus_order(w_);
  window::set_property(w_, "收盘价", prop::kContent, std::string("12.5"));
  SetFocus(hwnd("生命线"));
  window::set_property(w_, "高级选择夹1", prop::kCurrentTab, std::int32_t{1});
  HWND now = GetFocus();
  ASSERT_NE(now, hwnd("生命线"));
  ASSERT_TRUE(IsWindowVisible(now));
  // The next of the order that is still shown.
  auto at = std::find(order.begin(), order.end(), "生命线") - order.begin();
  std::string next;
  for (std::size_t k = 1; k <= order.size() && next.empty(); ++k) {
    const std::string& c = order[(at + k) % order.size()];
    if (IsWindowVisible(window::control_hwnd(w_, c))) next = c;
  }
  EXPECT_EQ(now, window::control_hwnd(w_, next)) << next;
  ASSERT_EQ(next, "收盘价");
  DWORD from = 1, to = 0;
  SendMessageW(now, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 4u);
  EXPECT_EQ(to, 4u);
}

// A screen reader asks each control's child window (WM_GETOBJECT): the kinds
// that draw themselves answer with their caption (or their name) and a
// fitting role; every control's description is its name.
TEST_F(Win32WindowTest, ScreenReadersGetNamesAndRoles) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  struct Row {
    const char* control;
    const char* name;
    long role;
  };
  for (const Row& r : {Row{"超级按钮1", "计算", ROLE_SYSTEM_PUSHBUTTON},
                       Row{"按钮1", "按钮1", ROLE_SYSTEM_PUSHBUTTON},
                       Row{"透明标签29", "澄川投研社 ", ROLE_SYSTEM_LINK},
                       Row{"图片框1", "图片框1", ROLE_SYSTEM_GRAPHIC},
                       Row{"高级选择夹1", "K线在0.500上方", ROLE_SYSTEM_PAGETABLIST},
                       Row{"生命线", "生命线", ROLE_SYSTEM_TEXT}}) {
    IAccessible* a = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(hwnd(r.control), static_cast<DWORD>(OBJID_CLIENT),
                                         __uuidof(IAccessible), reinterpret_cast<void**>(&a)),
              S_OK)
        << r.control;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr, description = nullptr;
    VARIANT role;
    VariantInit(&role);
    EXPECT_EQ(a->get_accName(self, &name), S_OK) << r.control;
    EXPECT_EQ(a->get_accRole(self, &role), S_OK) << r.control;
    EXPECT_EQ(a->get_accDescription(self, &description), S_OK) << r.control;
    EXPECT_EQ(std::wstring(name ? name : L""), wide(r.name)) << r.control;
    EXPECT_EQ(role.vt == VT_I4 ? role.lVal : -1, r.role) << r.control;
    EXPECT_EQ(std::wstring(description ? description : L""), wide(r.control)) << r.control;
    SysFreeString(name);
    SysFreeString(description);
    a->Release();
  }
  if (SUCCEEDED(com)) CoUninitialize();
}

// The face the system realises for a font.
std::wstring text_face(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return face;
}

// This prefix has none of the Windows faces the description names: each
// font is made from the embedded subset that stands in for its face,
// registered by the time the font is made.
TEST_F(Win32WindowTest, MissingFacesAreDrawnWithTheEmbeddedSubsets) {
  struct Row {
    const char* control;
    const wchar_t* face;
  };
  for (const Row& r :
       {Row{"生命线", L"XHY WenQuanYi Micro Hei"}, Row{"编辑框1", L"XHY BIZ UDGothic"},
        Row{"超级按钮1", L"XHY WenQuanYi Micro Hei"}}) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd(r.control), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr) << r.control;
    EXPECT_EQ(text_face(font), r.face) << r.control;
  }
}

// Window messages become the common events with the arguments the Linux
// build gives: positions in the control, key state, virtual keys, wheel
// notches, characters as GBK bytes.
TEST_F(Win32WindowTest, MessagesBecomeEventsWithTheirArguments) {
  struct Case {
    const char* control;
    UINT message;
    WPARAM wp;
    LPARAM lp;
    std::vector<std::pair<int, EventArgs>> events;
  };
  const std::vector<Case> cases = {
      {"透明标签29",
       WM_LBUTTONDOWN,
       MK_LBUTTON | MK_SHIFT,
       MAKELPARAM(5, 7),
       {{event::kLeftDown, {5, 7, window::kKeyShift}}}},
      {"透明标签29",
       WM_LBUTTONUP,
       MK_CONTROL,
       MAKELPARAM(9, 3),
       {{event::kLeftUp, {9, 3, window::kKeyCtrl}}}},
      {"图片框1",
       WM_RBUTTONDOWN,
       MK_RBUTTON,
       MAKELPARAM(600, 140),
       {{event::kRightDown, {600, 140, 0}}}},
      {"图片框1", WM_MOUSEMOVE, 0, MAKELPARAM(-2, 4), {{event::kMouseMove, {-2, 4, 0}}}},
      {"图片框3",
       WM_MOUSEWHEEL,
       MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-240)),
       0,
       {{event::kWheel, {-2, window::kKeyCtrl, 0}}}},
      {"生命线", WM_KEYDOWN, 'A', 1, {{event::kKeyDown, {0x41, 0, 0}}}},
      {"生命线", WM_KEYUP, VK_DELETE, 0xC0000001, {{event::kKeyUp, {VK_DELETE, 0, 0}}}},
      // A full-width digit, as an input method types it: two GBK bytes.
      {"生命线",
       WM_CHAR,
       0xFF11,
       1,
       {{event::kCharacter, {0xA3, 0, 0}}, {event::kCharacter, {0xB1, 0, 0}}}},
  };
  for (const Case& c : cases) {
    seen_.clear();
    SendMessageW(hwnd(c.control), c.message, c.wp, c.lp);
    pump(10);
    std::vector<std::pair<int, EventArgs>> got;
    for (const Seen& s : seen_)
      if (s.control == c.control && s.event != event::kFocusGained)
        got.push_back({s.event, s.args});
    ASSERT_EQ(got.size(), c.events.size()) << c.control << " message " << c.message;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, c.events[i].first) << c.control << " message " << c.message;
      EXPECT_EQ(got[i].second.a, c.events[i].second.a) << c.control << " message " << c.message;
      EXPECT_EQ(got[i].second.b, c.events[i].second.b) << c.control << " message " << c.message;
      EXPECT_EQ(got[i].second.c, c.events[i].second.c) << c.control << " message " << c.message;
    }
  }
  // The typed character reached the box.
  EXPECT_EQ(window::to_text(window::get_property(w_, "生命线", prop::kContent)), gbk("１"));
}

// Writes clamp and convert as on Linux, reads give back what the window
// shows, and the tab's pages show and hide their controls.
TEST_F(Win32WindowTest, PropertiesClampConvertAndShow) {
  struct Row {
    const char* control;
    int number;
    window::Value write;
    window::Value read;
  };
  const std::vector<Row> rows = {
      {"透明标签32", prop::kLeft, std::int32_t{-40000}, std::int32_t{-32627}},
      {"透明标签32", prop::kWidth, std::int32_t{-5}, std::int32_t{0}},
      {"透明标签32", prop::kTop, std::string("12"), std::int32_t{12}},
      {"透明标签32", prop::kHAlign, std::int32_t{7}, std::int32_t{2}},
      {"透明标签32", prop::kCaption, gbk("九点零四"), gbk("九点零四")},
      {"生命线", prop::kContent, std::string("10.5"), std::string("10.5")},
      {"时钟1", prop::kInterval, std::string("250"), std::int32_t{250}},
      {"时钟1", prop::kLeft, std::int32_t{40000}, std::int32_t{32627}},
  };
  for (const Row& r : rows) {
    window::set_property(w_, r.control, r.number, r.write);
    EXPECT_EQ(window::get_property(w_, r.control, r.number), r.read)
        << r.control << " property " << r.number;
  }
  EXPECT_EQ(text_of(hwnd("透明标签32")), wide("九点零四"));
  EXPECT_EQ(text_of(hwnd("生命线")), L"10.5");
  const RECT at = rect_in_parent(hwnd("透明标签32"));
  EXPECT_EQ(at.left, -32627);
  EXPECT_EQ(at.right - at.left, 0);

  EXPECT_TRUE(IsWindowVisible(hwnd("生命线")));
  window::set_property(w_, "高级选择夹1", prop::kCurrentTab, std::int32_t{1});
  EXPECT_EQ(window::get_property(w_, "高级选择夹1", prop::kCurrentTab), window::Value{1});
  EXPECT_FALSE(IsWindowVisible(hwnd("生命线")));
  // Shown while its page is away: it comes back with the page.
  window::set_property(w_, "图片框2", prop::kVisible, true);
  EXPECT_FALSE(IsWindowVisible(hwnd("图片框2")));
  window::set_property(w_, "高级选择夹1", prop::kCurrentTab, std::int32_t{0});
  EXPECT_TRUE(IsWindowVisible(hwnd("生命线")));
}

// A 2 x 2 BMP, bottom-up rows of BGR with padding: red, green over blue, white.
window::Bytes four_colour_bmp() {
  const unsigned char pixels[] = {0xFF, 0, 0,    0xFF, 0xFF, 0xFF, 0, 0,   // bottom: blue, white
                                  0,    0, 0xFF, 0,    0xFF, 0,    0, 0};  // top: red, green
  window::Bytes b = {'B', 'M'};
  auto le32 = [&b](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto le16 = [&b](std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  le32(54 + sizeof pixels), le32(0), le32(54);
  le32(40), le32(2), le32(2), le16(1), le16(24), le32(0), le32(sizeof pixels), le32(2835),
      le32(2835), le32(0), le32(0);
  b.insert(b.end(), pixels, pixels + sizeof pixels);
  return b;
}

// The control's pixels as it paints itself, 0x00RRGGBB, over `unpainted`.
std::vector<std::uint32_t> painted(HWND box, int& w, int& h, std::uint32_t unpainted = 0) {
  RECT r{};
  GetClientRect(box, &r);
  w = r.right, h = r.bottom;
  std::vector<std::uint32_t> out = drawn(
      w, h,
      [box](HDC dc) {
        SendMessageW(box, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
      },
      unpainted);
  for (auto& p : out) p &= 0xFFFFFF;
  return out;
}

// What the screen holds where the control lies, 0x00RRGGBB, once the
// control's pending paints are done; kHidden where a sibling lies over it.
constexpr std::uint32_t kHidden = 0xFF000000;
std::vector<std::uint32_t> on_screen(HWND box, int& w, int& h) {
  UpdateWindow(box);
  RECT r{};
  GetClientRect(box, &r);
  w = r.right, h = r.bottom;
  HDC screen = GetDC(box);
  std::vector<std::uint32_t> out =
      drawn(w, h, [&](HDC dc) { BitBlt(dc, 0, 0, w, h, screen, 0, 0, SRCCOPY); });
  HRGN visible = CreateRectRgn(0, 0, 0, 0);
  GetRandomRgn(screen, visible, SYSRGN);  // in the screen's coordinates
  POINT origin{0, 0};
  ClientToScreen(box, &origin);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t& p = out[std::size_t(y) * w + x];
      p = PtInRegion(visible, origin.x + x, origin.y + y) ? p & 0xFFFFFF : kHidden;
    }
  DeleteObject(visible);
  ReleaseDC(box, screen);
  return out;
}

// The banner box stretches what it is given (display mode 1): every pixel
// is the decoder's pixel at the scaled position, whether the picture was
// set on the UI thread or handed over from a worker.
TEST_F(Win32WindowTest, PicturesArePaintedFromTheDecodersPixels) {
  const window::Bytes bmp = four_colour_bmp();
  const auto decoded = decode::decode_picture(bmp);
  ASSERT_TRUE(decoded);
  const decode::Frame& f = decoded->frames[0];
  auto check = [&](const char* how) {
    int w = 0, h = 0;
    const std::vector<std::uint32_t> got = painted(hwnd("图片框1"), w, h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 150);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint32_t want =
            f.pixels[std::size_t(y * f.height / h) * f.width + std::size_t(x * f.width / w)] &
            0xFFFFFF;
        wrong += got[std::size_t(y) * w + x] != want;
      }
    EXPECT_EQ(wrong, 0) << how;
  };
  window::set_property(w_, "图片框1", prop::kPicture, bmp);
  check("set on the UI thread");

  window::set_property(w_, "图片框1", prop::kPicture, window::Bytes{});
  int w = 0, h = 0;
  for (std::uint32_t p : painted(hwnd("图片框1"), w, h)) ASSERT_EQ(p, 0u) << "no picture: black";
  std::thread([this, &bmp] { window::set_property(w_, "图片框1", prop::kPicture, bmp); }).join();
  pump();
  check("handed over from a worker");
  EXPECT_EQ(window::to_bytes(window::get_property(w_, "图片框1", prop::kPicture)), bmp);
}

// A picture on this screen: resampled smoothly to its size scaled (an
// embedded picture from its 2x render above 100 %, a picture set at run time
// from its own pixels), then placed by the box's display mode from there and
// blended over the box's background. At 100 %, and from the 2x render at
// 200 %, that is the decoder's pixels themselves.
TEST_F(Win32WindowTest, PicturesAreResampledToTheScreensScale) {
  const int dpi = dpi_of(window::window_hwnd(w_));
  auto px = [dpi](int v) { return MulDiv(v, dpi, 96); };
  auto decoded = [](window::Bytes bytes) {
    auto p = decode::decode_picture(bytes);
    EXPECT_TRUE(p && !p->frames.empty());
    return p ? p->frames[0] : decode::Frame{};
  };
  auto embedded = [](std::string_view name) {
    const std::span<const std::uint8_t> b = assets::get(name);
    return window::Bytes(b.begin(), b.end());
  };
  const window::Bytes bmp = four_colour_bmp();
  window::set_property(w_, "图片框1", prop::kPicture, bmp);
  struct Row {
    const char* box;
    decode::Frame source;
    int natural_width, natural_height;
    bool stretched;  // display mode 1, else 0
  };
  const Row rows[] = {
      {"图片框4", decoded(embedded(dpi > 96 ? "hand@2x.png" : "hand.png")), 125, 38, false},
      {"图片框1", decoded(bmp), 2, 2, true},
  };
  for (const Row& r : rows) {
    const decode::Frame scaled =
        decode::resample(r.source, px(r.natural_width), px(r.natural_height));
    int w = 0, h = 0;
    const std::vector<std::uint32_t> got = painted(hwnd(r.box), w, h);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int sx = x, sy = y;
        if (r.stretched) sx = x * scaled.width / w, sy = y * scaled.height / h;
        const std::uint32_t want =
            sx < scaled.width && sy < scaled.height
                ? decode::blend_over(scaled.pixels[std::size_t(sy) * scaled.width + sx], 0) &
                      0xFFFFFF
                : 0;
        if (got[std::size_t(y) * w + x] == want) continue;
        if (!wrong++) first = std::to_string(x) + "," + std::to_string(y);
      }
    EXPECT_EQ(wrong, 0) << r.box << " at " << dpi << " dpi, first at " << first;
  }
}

// The pictures shown at start come from the pixels kept beside them, which
// the same decoder made on the build machine: they must be exactly what it
// makes of the pictures here, or the window at start would differ from the
// same picture set at run time.
TEST(Win32StartPictures, KeptPixelsAreWhatTheDecoderGives) {
  int kept = 0;
  for (std::string_view name : assets::names()) {
    if (!name.ends_with(".pixels")) continue;
    ++kept;
    const std::string_view picture = name.substr(0, name.size() - 7);
    const auto stored = decode::read_stored_pixels(assets::get(name));
    const auto decoded = decode::decode_picture(assets::get(picture));
    ASSERT_TRUE(stored) << name;
    ASSERT_TRUE(decoded && decoded->frames.size() == 1) << picture;
    const decode::Frame &a = stored->frames[0], &b = decoded->frames[0];
    ASSERT_EQ(a.width, b.width) << picture;
    ASSERT_EQ(a.height, b.height) << picture;
    int most = 0, differ = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
      int here = 0;
      for (int shift = 0; shift < 32; shift += 8)
        here = std::max(
            here, std::abs(int(a.pixels[i] >> shift & 0xFF) - int(b.pixels[i] >> shift & 0xFF)));
      most = std::max(most, here);
      differ += here > 0;
    }
    EXPECT_EQ(most, 0) << picture << ": " << differ << " of " << a.pixels.size()
                       << " pixels differ";
    EXPECT_EQ(stored->has_alpha, decoded->has_alpha) << picture;
  }
  EXPECT_EQ(kept, 6) << "every picture a window shows at start at 100 % is kept";
}

// The same GIF in other colours: every colour table, global and local, inverted.
window::Bytes with_colour_tables_inverted(window::Bytes g) {
  auto invert = [&g](std::size_t at, std::uint8_t packed) {
    const std::size_t size = (packed & 0x80) ? 3u << ((packed & 7) + 1) : 0;
    for (std::size_t i = at; i < at + size && i < g.size(); ++i)
      g[i] = static_cast<std::uint8_t>(~g[i]);
    return at + size;
  };
  auto skip_sub_blocks = [&g](std::size_t at) {
    while (at < g.size() && g[at] != 0) at += g[at] + 1u;
    return at + 1;
  };
  std::size_t at = invert(13, g[10]);
  while (at < g.size() && g[at] != 0x3B) {
    if (g[at] == 0x21) {
      at = skip_sub_blocks(at + 2);
    } else if (g[at] == 0x2C && at + 10 < g.size()) {
      at = skip_sub_blocks(invert(at + 10, g[at + 9]) + 1);
    } else {
      break;
    }
  }
  return g;
}

// An animation shows each frame from the decoder's pixels however often it
// comes round, starts over at the first when the same bytes are set again,
// and shows a new picture's frames, not the last one's, when other bytes of
// as many frames are set: both when the box is asked to paint and on the
// screen, where each frame step puts its frame.
TEST_F(Win32WindowTest, AnimationFramesShowTheirOwnPixelsEachTimeRound) {
  std::ifstream in(XHY_ANIMATED_GIF, std::ios::binary);
  const window::Bytes gif((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(gif.size(), 13u) << XHY_ANIMATED_GIF;
  const window::Bytes other = with_colour_tables_inverted(gif);
  const auto a = decode::decode_picture(gif), b = decode::decode_picture(other);
  ASSERT_TRUE(a && b);
  ASSERT_GE(a->frames.size(), 3u);
  ASSERT_EQ(a->frames.size(), b->frames.size());
  ASSERT_FALSE(std::equal(a->frames[1].pixels.begin(), a->frames[1].pixels.end(),
                          b->frames[1].pixels.begin(), b->frames[1].pixels.end()));
  HWND box = hwnd("图片框1");
  auto is = [](const std::vector<std::uint32_t>& got, int w, int h, const decode::Frame& f) {
    if (w != f.width || h != f.height) return false;
    std::size_t hidden = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (got[i] == kHidden) {
        ++hidden;
      } else if (got[i] != (f.pixels[i] & 0xFFFFFF)) {
        return false;
      }
    }
    return hidden < got.size() / 10;  // the banner lies mostly in the open
  };
  auto shows = [&](const decode::Frame& f) {
    int w = 0, h = 0, sw = 0, sh = 0;
    const std::vector<std::uint32_t> asked = painted(box, w, h), seen = on_screen(box, sw, sh);
    return is(asked, w, h, f) && is(seen, sw, sh, f);
  };
  auto next = [&] { SendMessageW(box, WM_TIMER, 1, 0); };

  window::set_property(w_, "图片框1", prop::kPicture, gif);
  const std::size_t n = a->frames.size();
  for (std::size_t k = 0; k < 2 * n + 1; ++k, next())
    EXPECT_TRUE(shows(a->frames[k % n])) << "frame " << k % n << ", round " << k / n;
  // Now on frame 1: the same bytes again start at frame 0.
  window::set_property(w_, "图片框1", prop::kPicture, gif);
  EXPECT_TRUE(shows(a->frames[0]));
  next();
  EXPECT_TRUE(shows(a->frames[1]));
  // The same from a writer on another thread, as a fetch brings it.
  std::thread([this, &gif] { window::set_property(w_, "图片框1", prop::kPicture, gif); }).join();
  pump();
  EXPECT_TRUE(shows(a->frames[0])) << "from another thread";
  EXPECT_EQ(window::to_bytes(window::get_property(w_, "图片框1", prop::kPicture)), gif);
  window::set_property(w_, "图片框1", prop::kPicture, other);
  for (std::size_t k = 0; k < n; ++k, next()) EXPECT_TRUE(shows(b->frames[k])) << "frame " << k;
  // And back, from another thread: the first picture's frames again.
  std::thread([this, &gif] { window::set_property(w_, "图片框1", prop::kPicture, gif); }).join();
  pump();
  EXPECT_TRUE(shows(a->frames[0])) << "back from another thread";
  window::set_property(w_, "图片框1", prop::kPicture, window::Bytes{});
}

// Another thread's writes arrive in their order at the UI thread's next
// message; once the window is gone they are dropped.
TEST_F(Win32WindowTest, WritesFromAnotherThreadArriveInOrder) {
  std::thread([this] {
    for (const char* c : {"1", "2", "3"})
      window::set_property(w_, "高抛极限", prop::kCaption, std::string(c));
  }).join();
  EXPECT_EQ(window::get_property(w_, "高抛极限", prop::kCaption), window::Value{std::string()});
  pump();
  EXPECT_EQ(window::get_property(w_, "高抛极限", prop::kCaption), window::Value{std::string("3")});
  EXPECT_EQ(text_of(hwnd("高抛极限")), L"3");
  const WindowHandle gone = w_;
  window::close_window(w_);
  std::thread([gone] {
    window::set_property(gone, "高抛极限", prop::kCaption, std::string("4"));
  }).join();
  pump();
  EXPECT_FALSE(window::window_exists(gone));
  w_ = window::load_window(window::main_window_description(), {});
}

// ------------------------------------------------------ fonts and colours

// The font each control of the description is drawn in: its stored block,
// or an empty one (the default GUI font); nothing for a kind without text.
std::optional<window::Font> described_font(const window::ControlRecord& r) {
  if (const auto* e = std::get_if<window::EditBoxProps>(&r.props)) return e->font;
  if (r.kind == window::Kind::kButton) return window::Font{};
  const auto* stream = std::get_if<window::SettingsStream>(&r.props);
  if (!stream) return std::nullopt;
  if (r.kind == window::Kind::kTransLabel)
    if (auto s = window::decode_trans_label(stream->data)) return s->font;
  if (r.kind == window::Kind::kSuperBtn)
    if (auto s = window::decode_super_btn(stream->data)) return s->font;
  if (r.kind == window::Kind::kPageControl)
    if (auto s = window::decode_page_control(stream->data)) return s->caption_font;
  ADD_FAILURE() << r.name << ": settings that do not decode";
  return std::nullopt;
}

// Whether the system has `face` itself, with a Chinese character and a digit.
bool system_draws(const std::wstring& face) {
  LOGFONTW lf{};
  lf.lfHeight = -20;
  lf.lfCharSet = DEFAULT_CHARSET;
  face.copy(lf.lfFaceName, LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectW(&lf);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  wchar_t got[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, got);
  WORD glyphs[2] = {};
  const DWORD n = GetGlyphIndicesW(dc,
                                   L"\u5434"
                                   L"0",
                                   2, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  auto drawn = [](WORD g) { return g != 0xFFFF && g != 0; };
  return n == 2 && drawn(glyphs[0]) && drawn(glyphs[1]) && face == got;
}

// The embedded subset drawn where the system lacks a face: one per Windows
// face, the brush and handwriting faces one together, a sans face for the rest.
std::wstring stand_in(const std::wstring& face) {
  const std::wstring brush = L"XHY AR PL UKai CN";
  const std::map<std::wstring, std::wstring> subsets = {
      {wide("微软雅黑"), L"XHY WenQuanYi Micro Hei"},
      {wide("黑体"), L"XHY BIZ UDGothic"},
      {wide("新宋体"), L"XHY AR PL SungtiL GB"},
      {wide("幼圆"), L"XHY Noto Sans CJK SC"},
      {wide("方正喵呜体"), brush},
      {wide("行楷书法体"), brush},
      {wide("方正字迹-童体毛笔字体"), brush}};
  const auto it = subsets.find(face);
  return it == subsets.end() ? L"XHY Noto Sans CJK SC" : it->second;
}

// Every control's font (WM_GETFONT) as the description gives it: the face,
// or the embedded subset standing in for a face the system lacks (under wine,
// every one), the height in pixels at the screen's scale, the weight, no
// italic, underline or strike-out, and the stored font's other fields
// replaced by the defaults and proof quality. A control without a font of its
// own has the default GUI font.
TEST_F(Win32WindowTest, EachControlHasTheFontItIsDescribedWith) {
  const int dpi = dpi_of(window::window_hwnd(w_));
  LOGFONTW gui{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
  int checked = 0;
  for (const window::ControlRecord& r : window::main_window_description().controls) {
    const std::optional<window::Font> font = described_font(r);
    if (!font) continue;
    SCOPED_TRACE(std::string(r.name));
    const auto stored = window::decode_logfont(*font);
    const std::wstring face = stored ? wide(window::gbk_to_utf8(stored->face)) : gui.lfFaceName;
    const std::wstring want_face = system_draws(face) ? face : stand_in(face);
    HFONT f =
        reinterpret_cast<HFONT>(SendMessageW(window::control_hwnd(w_, r.name), WM_GETFONT, 0, 0));
    ASSERT_NE(f, nullptr);
    LOGFONTW got{};
    ASSERT_EQ(GetObjectW(f, sizeof got, &got), static_cast<int>(sizeof got));
    EXPECT_EQ(std::wstring(got.lfFaceName), want_face);
    EXPECT_EQ(text_face(f), want_face) << "the face realised";
    EXPECT_EQ(got.lfHeight, MulDiv(stored ? stored->height : gui.lfHeight, dpi, 96));
    EXPECT_EQ(got.lfWeight, stored ? stored->weight : gui.lfWeight);
    EXPECT_EQ(got.lfItalic, 0);
    EXPECT_EQ(got.lfUnderline, 0);
    EXPECT_EQ(got.lfStrikeOut, 0);
    EXPECT_EQ(got.lfCharSet, DEFAULT_CHARSET);
    if (stored) {
      EXPECT_EQ(got.lfOutPrecision, OUT_DEFAULT_PRECIS);
      EXPECT_EQ(got.lfClipPrecision, CLIP_DEFAULT_PRECIS);
      EXPECT_EQ(got.lfQuality, PROOF_QUALITY);
      EXPECT_EQ(got.lfPitchAndFamily, DEFAULT_PITCH);
    }
    ++checked;
  }
  // 9 edit boxes, 13 labels, the two buttons and the tab.
  EXPECT_EQ(checked, 25);
}

// A stored colour (0x00BBGGRR) as painted pixels hold it (0x00RRGGBB).
std::uint32_t rgb(std::uint32_t bgr) {
  return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

int count(const std::vector<std::uint32_t>& pixels, std::uint32_t colour) {
  return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
}

// The colours as drawn. A shown label's caption adds pixels of its text
// colour to what lies beneath it; an edit box shows its text in its colour on its
// background; the calculate button fills its face with the background of the
// pointer's state and writes its caption in that state's text colour, the
// description's white on red in each, and each state's own pair once the six
// colours differ.
TEST_F(Win32WindowTest, EachControlIsDrawnInItsDescribedColours) {
  constexpr std::uint32_t kUnpainted = 0x123456;
  const std::string sample = gbk("吴88");
  int w = 0, h = 0;
  for (const window::ControlRecord& r : window::main_window_description().controls) {
    SCOPED_TRACE(std::string(r.name));
    HWND c = window::control_hwnd(w_, r.name);
    if (r.kind == window::Kind::kTransLabel && (r.flags & window::kVisible)) {
      const auto s = window::decode_trans_label(std::get<window::SettingsStream>(r.props).data);
      ASSERT_TRUE(s);
      window::set_property(w_, r.name, prop::kCaption, std::string());
      const int bare = count(painted(c, w, h, kUnpainted), rgb(s->text_colour));
      window::set_property(w_, r.name, prop::kCaption, sample);
      const std::vector<std::uint32_t> got = painted(c, w, h, kUnpainted);
      EXPECT_GT(count(got, rgb(s->text_colour)), bare + 10);
      EXPECT_EQ(count(got, kUnpainted), 0);
    } else if (const auto* e = std::get_if<window::EditBoxProps>(&r.props)) {
      window::set_property(w_, r.name, prop::kContent, sample);
      const std::vector<std::uint32_t> got = painted(c, w, h, kUnpainted);
      EXPECT_GT(count(got, rgb(e->text_colour)), 10);
      EXPECT_GT(count(got, rgb(e->background)), w * h / 2);
      EXPECT_EQ(count(got, kUnpainted), 0);
    }
  }

  namespace sb = prop::super_btn;
  HWND button = hwnd("超级按钮1");
  RECT on{};
  GetWindowRect(button, &on);
  struct Pair {
    std::uint32_t fg, bk;  // 0x00BBGGRR
  };
  auto check_states = [&](Pair out, Pair in, Pair focus, const char* colours) {
    SetFocus(hwnd("生命线"));
    SetCursorPos(0, 0);
    SendMessageW(button, WM_MOUSELEAVE, 0, 0);
    for (const auto& [state, pair] :
         {std::pair{"outside", out}, std::pair{"over", in}, std::pair{"focused", focus}}) {
      if (std::string(state) == "over") {
        SetCursorPos((on.left + on.right) / 2, (on.top + on.bottom) / 2);
        SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
      } else if (std::string(state) == "focused") {
        SetCursorPos(0, 0);
        SendMessageW(button, WM_MOUSELEAVE, 0, 0);
        SetFocus(button);
      }
      const std::vector<std::uint32_t> got = painted(button, w, h, kUnpainted);
      EXPECT_GT(count(got, rgb(pair.bk)), w * h / 2) << colours << ", " << state;
      EXPECT_GT(count(got, rgb(pair.fg)), 30) << colours << ", " << state;
    }
  };
  const Pair white_on_red{0xFFFFFF, 0x0000FF};
  check_states(white_on_red, white_on_red, white_on_red, "as described");
  const Pair out{0xFFFF00, 0x800000}, in{0x00FFFF, 0x008000}, focus{0xFF00FF, 0x000080};
  for (const auto& [number, colour] :
       {std::pair{sb::kFgColourOut, out.fg}, std::pair{sb::kBkColourOut, out.bk},
        std::pair{sb::kFgColourIn, in.fg}, std::pair{sb::kBkColourIn, in.bk},
        std::pair{sb::kFgColourFocus, focus.fg}, std::pair{sb::kBkColourFocus, focus.bk}})
    window::set_property(w_, "超级按钮1", number, window::Colour{colour});
  check_states(out, in, focus, "six colours of their own");
}

// Runs this test program again with `variable` set to a file for it to
// write; its exit code and what it wrote.
// With `show`, the child is started as a launcher asking for that show state.
std::pair<int, std::string> run_child(const wchar_t* variable,
                                      std::optional<WORD> show = std::nullopt) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  wchar_t dir[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, dir);
  const std::wstring out = std::wstring(dir) + variable + L".txt";
  DeleteFileW(out.c_str());
  SetEnvironmentVariableW(variable, out.c_str());
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  if (show) {
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = *show;
  }
  PROCESS_INFORMATION pi{};
  std::wstring command = L"\"" + std::wstring(self) + L"\"";
  const BOOL started =
      CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableW(variable, nullptr);
  if (!started) return {-999, "not started"};
  DWORD code = 0;
  if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 99);
    code = 99;
  } else {
    GetExitCodeProcess(pi.hProcess, &code);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::string said;
  std::getline(std::ifstream(out.c_str(), std::ios::binary), said, '\0');
  return {static_cast<int>(code), said};
}

// The fatal error box and the exit code, in a process of its own.
TEST(Win32Lifecycle, AFatalErrorShowsTheBoxAndEndsWithMinusOne) {
  const auto [code, said] = run_child(L"XHY_FATAL_BOX");
  EXPECT_EQ(code, -1);
  EXPECT_EQ(said, "错误|运行时出错!\r\n\r\n错误代码：7\r\n\r\n错误信息：坏了\r\n");
}

// The session ends: the window agrees, then the exit routines run in their
// order and the process ends with exit code 0.
TEST(Win32Lifecycle, TheSessionsEndRunsTheExitRoutinesAndEndsWithZero) {
  const auto [code, said] = run_child(L"XHY_SESSION_END");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(said, "agreed|first|second");
}

// A launcher's wish to start minimised is kept (a shortcut set so); any
// other show state, or none, opens the window shown as it is described.
TEST(Win32Lifecycle, TheWindowOpensAsTheLauncherAsks) {
  for (const auto& [show, said] :
       {std::pair<std::optional<WORD>, const char*>{SW_SHOWMINNOACTIVE, "minimised"},
        {SW_SHOWMINIMIZED, "minimised"},
        {SW_SHOWMAXIMIZED, "shown"},
        {SW_SHOWNORMAL, "shown"},
        {std::nullopt, "shown"}})
    EXPECT_EQ(run_child(L"XHY_SHOWN_AS", show), std::pair(0, std::string(said)))
        << show.value_or(0xFFFF);
}

// The child sides of the tests above, before any test runs.
const bool kFatalBoxChild = [] {
  wchar_t out[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"XHY_FATAL_BOX", out, MAX_PATH)) return false;
  int argc = 0;
  window::init_services(argc, nullptr);
  window::load_window(window::main_window_description(), {});
  std::thread([out = std::wstring(out)] {
    // The box, found by its title; its text, then its OK button.
    HWND box = nullptr;
    for (int i = 0; i < 500 && !box; ++i, Sleep(20)) box = FindWindowW(L"#32770", L"错误");
    std::wstring text;
    if (box)
      EnumChildWindows(
          box,
          [](HWND child, LPARAM p) {
            wchar_t cls[32] = {};
            GetClassNameW(child, cls, 32);
            if (lstrcmpiW(cls, L"Static") == 0 && GetWindowTextLengthW(child) > 0)
              *reinterpret_cast<std::wstring*>(p) = text_of(child);
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&text));
    wchar_t title[32] = {};
    if (box) GetWindowTextW(box, title, 32);
    const std::wstring said = std::wstring(title) + L"|" + text;
    std::string utf8(said.size() * 3, '\0');
    utf8.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, said.data(), static_cast<int>(said.size()), utf8.data(),
                            static_cast<int>(utf8.size()), nullptr, nullptr)));
    std::ofstream(out.c_str(), std::ios::binary) << utf8;
    if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
  }).detach();
  window::fatal_error(7, gbk("坏了"));
}();

const bool kShownAsChild = [] {
  wchar_t out[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"XHY_SHOWN_AS", out, MAX_PATH)) return false;
  int argc = 0;
  window::init_services(argc, nullptr);
  HWND top = window::window_hwnd(window::load_window(window::main_window_description(), {}));
  const char* said = IsIconic(top)          ? "minimised"
                     : IsZoomed(top)        ? "maximised"
                     : IsWindowVisible(top) ? "shown"
                                            : "hidden";
  std::ofstream(out, std::ios::binary) << said;
  std::_Exit(0);
}();

std::wstring g_session_file;
std::string g_session_said;
void write_session_said() {
  std::ofstream(g_session_file.c_str(), std::ios::binary) << g_session_said;
}
void first_routine() {
  g_session_said += "|first";
}
void second_routine() {
  g_session_said += "|second";
  write_session_said();
}

const bool kSessionEndChild = [] {
  wchar_t out[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"XHY_SESSION_END", out, MAX_PATH)) return false;
  g_session_file = out;
  int argc = 0;
  window::init_services(argc, nullptr);
  window::register_exit_routine(first_routine);
  window::register_exit_routine(second_routine);
  window::register_exit_routine(first_routine);  // once only
  const WindowHandle w = window::load_window(window::main_window_description(), {});
  HWND top = window::window_hwnd(w);
  const LRESULT agreed = SendMessageW(top, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP);
  g_session_said = agreed ? "agreed" : "refused";
  SendMessageW(top, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
  // Not reached when the session's end ends the process.
  g_session_said += "|still running";
  write_session_said();
  std::_Exit(3);
}();

// ------------------------------------------------ the system's keys and pointer

// The Alt keys are relayed as key events (the toolkit suite) and the system
// still has them: Alt+F4 in a box, its events fired, closes the window.
TEST_F(Win32WindowTest, AltF4InABoxStillClosesTheWindow) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_MENU] = 0x80;
  SetKeyboardState(keys);
  const LPARAM alt = LPARAM{KF_ALTDOWN} << 16 | 1;
  HWND top = window::window_hwnd(w_);
  SendMessageW(hwnd("生命线"), WM_SYSKEYDOWN, VK_F4, alt);
  pump(100);
  keys[VK_MENU] = 0;
  SetKeyboardState(keys);
  int downs = 0;
  for (const Seen& e : seen_) downs += e.control == "生命线" && e.event == event::kKeyDown;
  EXPECT_EQ(downs, 1);
  EXPECT_FALSE(IsWindow(top));
}

// A press of the real mouse, the system finding the window under the
// pointer: its left press and release fire once each, under the name of the
// control that lies there, whether or not the control uses them.
TEST_F(Win32WindowTest, APressFiresOnceOnTheControlUnderThePointer) {
  SetForegroundWindow(window::window_hwnd(w_));
  struct Row {
    const char* control;
    int x, y;  // from its top left, clear of what lies over it
  };
  for (const Row& row : {Row{"透明标签29", 10, 10}, Row{"透明标签31", 10, 10},
                         Row{"图片框5", 60, 15}, Row{"图片框2", 20, 20}, Row{"按钮1", 10, 10}}) {
    const char* control = row.control;
    RECT r{};
    GetWindowRect(hwnd(control), &r);
    SetCursorPos(r.left + row.x, r.top + row.y);
    pump(20);
    seen_.clear();
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(2, in, sizeof(INPUT)), 2u);
    pump(100);
    std::vector<std::pair<std::string, int>> got;
    for (const Seen& e : seen_)
      if (e.event == event::kLeftDown || e.event == event::kLeftUp)
        got.emplace_back(e.control, e.event);
    using P = std::pair<std::string, int>;
    EXPECT_EQ(got, (std::vector<P>{P{control, event::kLeftDown}, P{control, event::kLeftUp}}))
        << control;
  }
}

// ------------------------------------------------------------ screen readers

class Win32AccessibleTest : public Win32WindowTest {
 protected:
  void SetUp() override {
    com_ = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Win32WindowTest::SetUp();
  }
  void TearDown() override {
    Win32WindowTest::TearDown();
    if (SUCCEEDED(com_)) CoUninitialize();
  }
  HRESULT com_ = E_FAIL;
};

// The advanced tab's two pages are its first children, page tabs named by
// their captions where the strip draws them, the current one selected; a
// reader's default action on the second shows its empty page, and choosing
// the first brings the support page back.
TEST_F(Win32AccessibleTest, TheTabsPagesAreListedAndChosen) {
  AccessibleObject list(hwnd("高级选择夹1"));
  ASSERT_TRUE(list);
  long n = 0;
  ASSERT_EQ(list->get_accChildCount(&n), S_OK);
  ASSERT_GE(n, 2);
  const char* captions[] = {"K线在0.500上方", "K线在0.500下方"};
  RECT strip{};
  GetWindowRect(hwnd("高级选择夹1"), &strip);
  for (long k = 1; k <= 2; ++k) {
    EXPECT_EQ(list.role(k), ROLE_SYSTEM_PAGETAB) << k;
    EXPECT_EQ(list.name(k), wide(captions[k - 1])) << k;
    EXPECT_EQ((list.state(k) & STATE_SYSTEM_SELECTED) != 0, k == 1) << k;
    IDispatch* d = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(list->get_accChild(AccessibleObject::child(k), &d), S_FALSE) << k;
    long x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(list->accLocation(&x, &y, &w, &h, AccessibleObject::child(k)), S_OK) << k;
    EXPECT_GT(w, 10) << k;
    EXPECT_TRUE(x >= strip.left && x + w <= strip.right && y >= strip.top &&
                y + h <= strip.top + 30)
        << k << ": " << x << "," << y << " " << w << "x" << h;
  }
  // The page's controls follow the pages: 图片框2's window.
  IDispatch* page = nullptr;
  ASSERT_EQ(list->get_accChild(AccessibleObject::child(3), &page), S_OK);
  ASSERT_NE(page, nullptr);
  page->Release();
  EXPECT_EQ(list.press(2), S_OK);
  pump(10);
  EXPECT_FALSE(IsWindowVisible(hwnd("生命线")));
  EXPECT_NE(list.state(2) & STATE_SYSTEM_SELECTED, 0);
  EXPECT_EQ(list.name(), wide("K线在0.500下方"));
  EXPECT_EQ(list->accSelect(SELFLAG_TAKESELECTION, AccessibleObject::child(1)), S_OK);
  pump(10);
  EXPECT_TRUE(IsWindowVisible(hwnd("生命线")));
}

std::vector<std::tuple<HWND, LONG, LONG>> g_name_changes;
void CALLBACK name_changed(HWINEVENTHOOK, DWORD, HWND h, LONG object, LONG child, DWORD, DWORD) {
  g_name_changes.emplace_back(h, object, child);
}

// A result label's new caption is announced once, as a change of its name;
// writing the caption it has already announces nothing. A tab list, named
// by its current page, announces the page chosen.
TEST_F(Win32AccessibleTest, ANewCaptionOrPageIsAnnounced) {
  HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, name_changed,
                      GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  g_name_changes.clear();
  window::set_property(w_, "高抛极限", prop::kCaption, std::string("10.53"));
  pump(50);
  window::set_property(w_, "高抛极限", prop::kCaption, std::string("10.53"));
  pump(50);
  window::set_property(w_, "高级选择夹1", prop::kCurrentTab, std::int32_t{1});
  pump(50);
  UnhookWinEvent(hook);
  std::vector<std::tuple<HWND, LONG, LONG>> client;
  for (const auto& c : g_name_changes)
    if (std::get<1>(c) == OBJID_CLIENT) client.push_back(c);
  using T = std::tuple<HWND, LONG, LONG>;
  EXPECT_EQ(client, (std::vector<T>{T{hwnd("高抛极限"), OBJID_CLIENT, CHILDID_SELF},
                                    T{hwnd("高级选择夹1"), OBJID_CLIENT, CHILDID_SELF}}));
}

}  // namespace
