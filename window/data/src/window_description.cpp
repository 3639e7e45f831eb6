// The main window's description: the window record and its 34 controls in
// description order. The extension kinds' settings are written as streams by
// the encoders of settings_stream.h from the readable values below. The
// bindings name the program's handlers by id; the program registers them.
#include "window/description.h"

#include "window/gbk.h"
#include "window/settings_stream.h"

namespace window {
namespace {

constexpr std::uint32_t kShown = kVisible;
// Controls that take the keyboard focus by Tab use this one: the edit boxes and buttons below.
// Labels and pictures use kShown.
constexpr std::uint32_t kShownTab = kVisible | kTabStop;
constexpr std::uint32_t kHidden = 0;

// Colours are 0xBBGGRR, with red in the lowest byte: 0x0000FF is red, and 0x00FFFF is red plus
// green, hence yellow.
constexpr std::uint32_t kBlack = 0x000000, kRed = 0x0000FF, kYellow = 0x00FFFF, kWhite = 0xFFFFFF;
// Read the same way, 0xFF8800 is full blue with green at 0x88 and no red.
constexpr std::uint32_t kGreen = 0x008000, kAzure = 0xFF8800, kBlue = 0xC06000;

// A stored font: face (UTF-8), height (-N: N pixels high) and weight.
struct StoredFont {
  std::string_view face;
  std::int32_t height = 0;
  // 400 is the normal weight and 700 is bold, on the Windows font scale.
  std::int32_t weight = 400;
};

// Each edit box here shares the black background, so a caller picks just the font and the text
// colour. The face is given in UTF-8, and logfont turns it into GBK inside the stored block.
EditBoxProps edit(StoredFont font, std::uint32_t text_colour) {
  return EditBoxProps{.font = logfont(font.face, font.height, font.weight),
                      .text_colour = text_colour,
                      .background = kBlack};
}

// The numbers go into the stream as they are, so they must stay within the range 0 to 2 that the
// label's field list gives for this setting.
enum HAlign { kLeft = 0, kCentre = 1 };

// A transparent label, version 1 with text effect 0 and vertical alignment
// centre like every label here.
struct LabelLook {
  std::string_view caption;  // UTF-8
  std::uint32_t colour = 0;
  HAlign h_align = kLeft;
  bool word_wrap = false;
  // This default has an empty face, which label() tests for; height and weight count only when a
  // face is given.
  StoredFont font = {};  // no face: the default GUI font
};

// Starts from the default settings and changes just what a look can vary, so version and text
// effect come from TransLabelSettings itself. The result is the finished stream, not the struct: a
// later change to a label means decoding it with decode_trans_label, or building it anew.
SettingsStream label(const LabelLook& l) {
  TransLabelSettings s;
  s.caption = gbk(l.caption);
  s.text_colour = l.colour;
  s.h_align = l.h_align;
  s.v_align = 1;
  // The stream holds flags as whole numbers, so the bool is written out as 1 or 0.
  s.word_wrap = l.word_wrap ? 1 : 0;
  // Without a face the font member is left alone; calling logfont anyway would store a full block
  // with an empty name in place of the default.
  if (!l.font.face.empty()) s.font = logfont(l.font.face, l.font.height, l.font.weight);
  return SettingsStream{encode(s)};
}

// Builds the stream for the one super button in the table, control 26. Settings not assigned here,
// such as the pictures, sounds and tool tip, keep their initialisers.
SettingsStream calculate_button() {
  SuperBtnSettings s;
  // Version 2 brings in the two fields for the disabled state, which the field list marks as since
  // 2. The version must be set before encode, which uses it both as the stream's first number and
  // to choose the fields.
  s.version = 2;
  s.btn_style = 0;  // flat
  s.align_style = 1;
  s.press_style = 1;
  s.draw_border = 1;
  s.draw_focus = 0;
  s.default_colour = 0;
  s.default_style = 0;
  // All three pairs are the same, so the button stays white on red whether the mouse is out, over
  // it or the focus is on it. The order must match the colour lines in the super button's field
  // list.
  s.colours = {kWhite, kRed, kWhite, kRed, kWhite, kRed};  // fg/bk: out, in, focus
  // The font is 29 pixels high and bold. The literal is UTF-8 and logfont does the conversion, so
  // it must not be passed through gbk() first.
  s.font = logfont("微软雅黑", -29, 700);
  // Two characters: four bytes in GBK, where the UTF-8 literal has six.
  s.caption = gbk("计算");
  return SettingsStream{encode(s)};
}

// Two tabs that differ only in their captions; visibility, hint and records keep the initialisers
// of TabSettings. Control 34 uses this stream and lists two children, so a tab added here needs a
// look at that list too.
SettingsStream advanced_tab() {
  PageControlSettings s;
  s.caption_font = logfont("新宋体", -16, 700);
  TabSettings above, below;
  above.caption = gbk("K线在0.500上方");
  below.caption = gbk("K线在0.500下方");
  // The order here is the order in the stream, as encode_tab_list walks the vector from the front.
  s.tabs = {above, below};
  return SettingsStream{encode(s)};
}

// Fills the window record first and then the table of controls. Names and parents stay in UTF-8
// and link the controls to each other by text, so a renamed control must be changed in its own
// row, in its parent's children and in the rows that name it as parent. Titles and captions, by
// contrast, are converted to GBK.
WindowDescription build() {
  WindowDescription d;
  d.window.title =
      gbk("T1.2星衡仪-公测版（压力位、支撑位、资金交易模组化）『出品单位：青岚算理工坊』");
  d.window.outer = {50, 50, 640, 622};
  // The client area is 6 pixels narrower and 25 lower in height than the outer rectangle, which
  // leaves that much for frame and title bar. Controls without a parent are placed in this area.
  d.window.client = {0, 0, 634, 597};
  d.window.icon = "window_icon.ico";
  d.window.background = kBlack;
  d.window.bindings = {{.event = event::kCreated, .handler = ""}};

  // A rectangle is left, top, width, height in the parent's client area (no
  // parent: the window's); every tab-order key is 0.
  // clang-format off
  d.controls = {
      /* 1 */ {.name = "编辑框2", .kind = Kind::kEditBox, .parent = "图片框3", .rect = {165, 123, 18, 27}, .flags = kShownTab,
               .props = edit({.face = "黑体", .height = -21, .weight = 700}, kRed)},
      /* 2 */ {.name = "编辑框1", .kind = Kind::kEditBox, .parent = "图片框3", .rect = {165, 94, 18, 27}, .flags = kShownTab,
               .props = edit({.face = "黑体", .height = -21, .weight = 700}, kRed)},
      /* 3 */ {.name = "控盘比例", .kind = Kind::kTransLabel, .parent = "图片框3", .rect = {24, 108, 96, 24}, .flags = kHidden,
               .props = label({.caption = "透明标签", .colour = kRed})},
      /* 4 */ {.name = "人数比例", .kind = Kind::kTransLabel, .parent = "图片框3", .rect = {24, 84, 72, 24}, .flags = kHidden,
               .props = label({.caption = "人数比例", .colour = kRed})},
      /* 5 */ {.name = "成交比例", .kind = Kind::kTransLabel, .parent = "图片框3", .rect = {16, 60, 80, 24}, .flags = kHidden,
               .props = label({.caption = "成交比例", .colour = kRed})},
      /* 6 */ {.name = "净差额", .kind = Kind::kTransLabel, .parent = "图片框3", .rect = {8, 28, 144, 16}, .flags = kHidden,
               .props = label({.caption = "净差额", .colour = kRed})},
      /* 7 */ {.name = "今天成交总金额", .kind = Kind::kTransLabel, .parent = "图片框3", .rect = {16, 4, 120, 24}, .flags = kHidden,
               .props = label({.caption = "今天成交总金额", .colour = kRed})},
      /* 8 */ {.name = "透明标签31", .kind = Kind::kTransLabel, .parent = "图片框3", .rect = {455, 48, 152, 69}, .flags = kShown,
               .props = label({.caption = "", .colour = kAzure, .h_align = kCentre, .word_wrap = true,
                               .font = {.face = "方正喵呜体", .height = -21, .weight = 400}})},
      /* 9 */ {.name = "今天大宗交易", .kind = Kind::kEditBox, .parent = "图片框3", .rect = {184, 122, 78, 27}, .flags = kShownTab,
               .props = edit({.face = "微软雅黑", .height = -19, .weight = 400}, kWhite)},
      /*10 */ {.name = "今天净流入", .kind = Kind::kEditBox, .parent = "图片框3", .rect = {184, 93, 78, 27}, .flags = kShownTab,
               .props = edit({.face = "微软雅黑", .height = -19, .weight = 400}, kWhite)},
      /*11 */ {.name = "流通盘", .kind = Kind::kEditBox, .parent = "图片框3", .rect = {167, 64, 95, 27}, .flags = kShownTab,
               .props = edit({.face = "微软雅黑", .height = -19, .weight = 400}, kWhite)},
      /*12 */ {.name = "换手率", .kind = Kind::kEditBox, .parent = "图片框3", .rect = {167, 35, 95, 27}, .flags = kShownTab,
               .props = edit({.face = "微软雅黑", .height = -19, .weight = 400}, kYellow)},
      /*13 */ {.name = "收盘价", .kind = Kind::kEditBox, .parent = "图片框3", .rect = {167, 6, 95, 27}, .flags = kShownTab,
               .props = edit({.face = "微软雅黑", .height = -19, .weight = 400}, kWhite)},
      /*14 */ {.name = "低吸极限", .kind = Kind::kTransLabel, .parent = "图片框2", .rect = {509, 145, 88, 32}, .flags = kShown,
               .props = label({.caption = "", .colour = kRed, .font = {.face = "微软雅黑", .height = -20, .weight = 400}})},
      /*15 */ {.name = "低吸正常", .kind = Kind::kTransLabel, .parent = "图片框2", .rect = {407, 145, 88, 32}, .flags = kShown,
               .props = label({.caption = "", .colour = kYellow, .font = {.face = "微软雅黑", .height = -20, .weight = 400}})},
      /*16 */ {.name = "高抛极限", .kind = Kind::kTransLabel, .parent = "图片框2", .rect = {407, 39, 88, 32}, .flags = kShown,
               .props = label({.caption = "", .colour = kYellow, .font = {.face = "微软雅黑", .height = -20, .weight = 400}})},
      /*17 */ {.name = "高抛正常", .kind = Kind::kTransLabel, .parent = "图片框2", .rect = {509, 38, 88, 32}, .flags = kShown,
               .props = label({.caption = "", .colour = kGreen, .font = {.face = "微软雅黑", .height = -20, .weight = 400}})},
      /*18 */ {.name = "持股线", .kind = Kind::kEditBox, .parent = "图片框2", .rect = {262, 143, 96, 32}, .flags = kShownTab,
               .props = edit({.face = "微软雅黑", .height = -20, .weight = 400}, kRed)},
      /*19 */ {.name = "生命线", .kind = Kind::kEditBox, .parent = "图片框2", .rect = {262, 40, 96, 32}, .flags = kShownTab,
               .props = edit({.face = "微软雅黑", .height = -20, .weight = 400}, kYellow)},
      /*20 */ {.name = "图片框7", .kind = Kind::kPicBox, .rect = {-3, -7, 640, 32}, .flags = kShown,
               .props = PicBoxProps{.picture = "tip_strip.png", .display_mode = 0, .background = kSystemFace}},
      /*21 */ {.name = "时钟2", .kind = Kind::kTimer, .parent = "图片框1", .rect = {512, 105, 26, 26}, .flags = kHidden,
               .props = TimerProps{.interval = 15000},
               .bindings = {{.event = event::kTick, .handler = handler_id::kStartFetchCycle}}},
      /*22 */ {.name = "时钟1", .kind = Kind::kTimer, .parent = "图片框1", .rect = {552, 73, 26, 26}, .flags = kHidden,
               .props = TimerProps{.interval = 1000}},
      /*23 */ {.name = "图片框1", .kind = Kind::kPicBox, .rect = {0, 411, 640, 150}, .flags = kShown,
               .children = {"时钟2", "时钟1"},
               .props = PicBoxProps{.picture = "", .display_mode = 1, .background = kBlack}},
      /*24 */ {.name = "图片框6", .kind = Kind::kPicBox, .rect = {599, 20, 35, 284}, .flags = kShown,
               .props = PicBoxProps{.picture = "risk_strip.png", .display_mode = 0, .background = kSystemFace}},
      /*25 */ {.name = "按钮1", .kind = Kind::kButton, .parent = "图片框3", .rect = {336, 15, 80, 80}, .flags = kShownTab,
               .props = ButtonProps{.picture = "logo.jpg", .caption = "", .multi_line = true, .default_button = false},
               .bindings = {{.event = event::kClicked, .handler = handler_id::kCalcFundFlow}}},
      /*26 */ {.name = "超级按钮1", .kind = Kind::kSuperBtn, .parent = "图片框2", .rect = {274, 88, 72, 40}, .flags = kShownTab,
               .props = calculate_button(),
               .bindings = {{.event = event::kClicked, .handler = handler_id::kCalcSupportPressure}}},
      /*27 */ {.name = "图片框4", .kind = Kind::kPicBox, .rect = {-12, 559, 104, 32}, .flags = kShown,
               .props = PicBoxProps{.picture = "hand.png", .display_mode = 0, .background = kBlack}},
      /*28 */ {.name = "透明标签29", .kind = Kind::kTransLabel, .rect = {89, 563, 184, 24}, .flags = kShown,
               .props = label({.caption = "澄川投研社 ", .colour = kBlue, .font = {.face = "行楷书法体", .height = -16, .weight = 700}}),
               .bindings = {{.event = event::kLeftDown, .handler = handler_id::kOpenFirstBlog}}},
      /*29 */ {.name = "透明标签32", .kind = Kind::kTransLabel, .rect = {275, 561, 128, 32}, .flags = kShown,
               .props = label({.caption = "每周大盘图解", .colour = kWhite, .h_align = kCentre,
                               .font = {.face = "幼圆", .height = -19, .weight = 700}})},
      /*30 */ {.name = "图片框5", .kind = Kind::kPicBox, .rect = {395, 559, 104, 34}, .flags = kShown,
               .props = PicBoxProps{.picture = "hand.png", .display_mode = 0, .background = kBlack}},
      /*31 */ {.name = "透明标签30", .kind = Kind::kTransLabel, .rect = {499, 567, 120, 21}, .flags = kShown,
               .props = label({.caption = "云栖观澜台", .colour = kYellow,
                               .font = {.face = "方正字迹-童体毛笔字体", .height = -19, .weight = 700}}),
               .bindings = {{.event = event::kLeftDown, .handler = handler_id::kOpenSecondBlog}}},
      /*32 */ {.name = "图片框3", .kind = Kind::kPicBox, .rect = {0, 259, 640, 152}, .flags = kShown,
               .children = {"编辑框2", "编辑框1", "控盘比例", "人数比例", "成交比例", "净差额", "今天成交总金额",
                            "透明标签31", "今天大宗交易", "今天净流入", "流通盘", "换手率", "收盘价", "按钮1"},
               .props = PicBoxProps{.picture = "fund_flow_panel.jpg", .display_mode = 0, .background = kSystemFace}},
      /*33 */ {.name = "图片框2", .kind = Kind::kPicBox, .parent = "高级选择夹1", .rect = {3, 23, 632, 210}, .flags = kShown,
               .children = {"低吸极限", "低吸正常", "高抛极限", "高抛正常", "持股线", "生命线", "超级按钮1"},
               .props = PicBoxProps{.picture = "support_page.jpg", .display_mode = 0, .background = kSystemFace}},
      /*34 */ {.name = "高级选择夹1", .kind = Kind::kPageControl, .rect = {-9, 22, 640, 234}, .flags = kShown,
               .children = {"图片框2", ""},
               .props = advanced_tab()},
  };
  // clang-format on
  return d;
}

}  // namespace

// The views point to string literals, so they stay valid for the whole run. There is no default
// case, which lets a compiler warn when a new kind is added without a name.
std::string_view kind_name(Kind kind) {
  switch (kind) {
    case Kind::kWindow:
      return "window";
    case Kind::kEditBox:
      return "EditBox";
    case Kind::kPicBox:
      return "PicBox";
    case Kind::kButton:
      return "Button";
    case Kind::kTimer:
      return "Timer";
    case Kind::kPageControl:
      return "PageControl";
    case Kind::kTransLabel:
      return "TransLabel";
    case Kind::kSuperBtn:
      return "SuperBtn";
  }
  // Reached only by a value outside the listed kinds; it gives an empty view.
  return {};
}

// Returns a zero-based index, one less than the number in the table's comments: "编辑框2" gives 0 and
// "高级选择夹1" gives 33. The name must be UTF-8, byte for byte as in the table; a GBK name would not
// match. The first match wins if a name occurs twice.
int find_control(const WindowDescription& d, std::string_view name) {
  for (std::size_t i = 0; i < d.controls.size(); ++i)
    if (d.controls[i].name == name) return static_cast<int>(i);
  // -1 stands for no match, an empty list included, so check it before using the result as an
  // index.
  return -1;
}

const WindowDescription& main_window_description() {
  // Built on the first call and kept until the program ends, so each caller shares the same object
  // and may hold the reference. C++ makes this initialisation happen once even if threads call at
  // the same time. A caller that wants to change something must take a copy.
  static const WindowDescription d = build();
  return d;
}

}  // namespace window
