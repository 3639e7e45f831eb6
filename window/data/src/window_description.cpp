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
constexpr std::uint32_t kShownTab = kVisible | kTabStop;
constexpr std::uint32_t kHidden = 0;

constexpr std::uint32_t kBlack = 0x000000, kRed = 0x0000FF, kYellow = 0x00FFFF, kWhite = 0xFFFFFF;
constexpr std::uint32_t kGreen = 0x008000, kAzure = 0xFF8800, kBlue = 0xC06000;

EditBoxProps edit(std::string_view face, std::int32_t height, std::int32_t weight,
                  std::uint32_t colour) {
  return EditBoxProps{logfont(face, height, weight), colour, kBlack};
}

enum HAlign { kLeft = 0, kCentre = 1 };

// A transparent label, version 1 and text effect 0 like every label here;
// an empty face means the default GUI font.
SettingsStream label(std::string_view caption, std::uint32_t colour, HAlign h, bool wrap,
                     std::string_view face = {}, std::int32_t height = 0, std::int32_t weight = 0) {
  TransLabelSettings s;
  s.caption = gbk(caption);
  s.text_colour = colour;
  s.h_align = h;
  s.v_align = 1;
  s.word_wrap = wrap ? 1 : 0;
  if (!face.empty()) s.font = logfont(face, height, weight);
  return SettingsStream{encode(s)};
}

SettingsStream calculate_button() {
  SuperBtnSettings s;
  s.version = 2;
  s.btn_style = 0;  // flat
  s.align_style = 1;
  s.press_style = 1;
  s.draw_border = 1;
  s.draw_focus = 0;
  s.default_colour = 0;
  s.default_style = 0;
  s.colours = {kWhite, kRed, kWhite, kRed, kWhite, kRed};  // fg/bk: out, in, focus
  s.font = logfont("微软雅黑", -29, 700);
  s.caption = gbk("计算");
  return SettingsStream{encode(s)};
}

SettingsStream advanced_tab() {
  PageControlSettings s;
  s.caption_font = logfont("新宋体", -16, 700);
  TabSettings above, below;
  above.caption = gbk("K线在0.500上方");
  below.caption = gbk("K线在0.500下方");
  s.tabs = {above, below};
  return SettingsStream{encode(s)};
}

WindowDescription build() {
  WindowDescription d;
  d.window.title =
      gbk("T1.2星衡仪-公测版（压力位、支撑位、资金交易模组化）『出品单位：青岚算理工坊』");
  d.window.outer = {50, 50, 640, 622};
  d.window.client = {0, 0, 634, 597};
  d.window.icon = "window_icon.ico";
  d.window.background = kBlack;
  d.window.bindings = {{event::kCreated, ""}};

  const std::string_view none;
  // clang-format off
  d.controls = {
      // #  name            kind              parent         rectangle            flags      key children props bindings
      /* 1 */ {"编辑框2", Kind::kEditBox, "图片框3", {165, 123, 18, 27}, kShownTab, 0, {}, edit("黑体", -21, 700, kRed), {}},
      /* 2 */ {"编辑框1", Kind::kEditBox, "图片框3", {165, 94, 18, 27}, kShownTab, 0, {}, edit("黑体", -21, 700, kRed), {}},
      /* 3 */ {"控盘比例", Kind::kTransLabel, "图片框3", {24, 108, 96, 24}, kHidden, 0, {}, label("透明标签", kRed, kLeft, false), {}},
      /* 4 */ {"人数比例", Kind::kTransLabel, "图片框3", {24, 84, 72, 24}, kHidden, 0, {}, label("人数比例", kRed, kLeft, false), {}},
      /* 5 */ {"成交比例", Kind::kTransLabel, "图片框3", {16, 60, 80, 24}, kHidden, 0, {}, label("成交比例", kRed, kLeft, false), {}},
      /* 6 */ {"净差额", Kind::kTransLabel, "图片框3", {8, 28, 144, 16}, kHidden, 0, {}, label("净差额", kRed, kLeft, false), {}},
      /* 7 */ {"今天成交总金额", Kind::kTransLabel, "图片框3", {16, 4, 120, 24}, kHidden, 0, {}, label("今天成交总金额", kRed, kLeft, false), {}},
      /* 8 */ {"透明标签31", Kind::kTransLabel, "图片框3", {455, 48, 152, 69}, kShown, 0, {}, label("", kAzure, kCentre, true, "方正喵呜体", -21, 400), {}},
      /* 9 */ {"今天大宗交易", Kind::kEditBox, "图片框3", {184, 122, 78, 27}, kShownTab, 0, {}, edit("微软雅黑", -19, 400, kWhite), {}},
      /*10 */ {"今天净流入", Kind::kEditBox, "图片框3", {184, 93, 78, 27}, kShownTab, 0, {}, edit("微软雅黑", -19, 400, kWhite), {}},
      /*11 */ {"流通盘", Kind::kEditBox, "图片框3", {167, 64, 95, 27}, kShownTab, 0, {}, edit("微软雅黑", -19, 400, kWhite), {}},
      /*12 */ {"换手率", Kind::kEditBox, "图片框3", {167, 35, 95, 27}, kShownTab, 0, {}, edit("微软雅黑", -19, 400, kYellow), {}},
      /*13 */ {"收盘价", Kind::kEditBox, "图片框3", {167, 6, 95, 27}, kShownTab, 0, {}, edit("微软雅黑", -19, 400, kWhite), {}},
      /*14 */ {"低吸极限", Kind::kTransLabel, "图片框2", {509, 145, 88, 32}, kShown, 0, {}, label("", kRed, kLeft, false, "微软雅黑", -20, 400), {}},
      /*15 */ {"低吸正常", Kind::kTransLabel, "图片框2", {407, 145, 88, 32}, kShown, 0, {}, label("", kYellow, kLeft, false, "微软雅黑", -20, 400), {}},
      /*16 */ {"高抛极限", Kind::kTransLabel, "图片框2", {407, 39, 88, 32}, kShown, 0, {}, label("", kYellow, kLeft, false, "微软雅黑", -20, 400), {}},
      /*17 */ {"高抛正常", Kind::kTransLabel, "图片框2", {509, 38, 88, 32}, kShown, 0, {}, label("", kGreen, kLeft, false, "微软雅黑", -20, 400), {}},
      /*18 */ {"持股线", Kind::kEditBox, "图片框2", {262, 143, 96, 32}, kShownTab, 0, {}, edit("微软雅黑", -20, 400, kRed), {}},
      /*19 */ {"生命线", Kind::kEditBox, "图片框2", {262, 40, 96, 32}, kShownTab, 0, {}, edit("微软雅黑", -20, 400, kYellow), {}},
      /*20 */ {"图片框7", Kind::kPicBox, none, {-3, -7, 640, 32}, kShown, 0, {}, PicBoxProps{"tip_strip.png", 0, kSystemFace, true}, {}},
      /*21 */ {"时钟2", Kind::kTimer, "图片框1", {512, 105, 26, 26}, kHidden, 0, {}, TimerProps{15000}, {{event::kTick, handler_id::kStartFetchCycle}}},
      /*22 */ {"时钟1", Kind::kTimer, "图片框1", {552, 73, 26, 26}, kHidden, 0, {}, TimerProps{1000}, {}},
      /*23 */ {"图片框1", Kind::kPicBox, none, {0, 411, 640, 150}, kShown, 0, {"时钟2", "时钟1"}, PicBoxProps{"", 1, kBlack, true}, {}},
      /*24 */ {"图片框6", Kind::kPicBox, none, {599, 20, 35, 284}, kShown, 0, {}, PicBoxProps{"risk_strip.png", 0, kSystemFace, true}, {}},
      /*25 */ {"按钮1", Kind::kButton, "图片框3", {336, 15, 80, 80}, kShownTab, 0, {}, ButtonProps{"logo.jpg", "", true, false}, {{event::kClicked, handler_id::kCalcFundFlow}}},
      /*26 */ {"超级按钮1", Kind::kSuperBtn, "图片框2", {274, 88, 72, 40}, kShownTab, 0, {}, calculate_button(), {{event::kClicked, handler_id::kCalcSupportPressure}}},
      /*27 */ {"图片框4", Kind::kPicBox, none, {-12, 559, 104, 32}, kShown, 0, {}, PicBoxProps{"hand.png", 0, kBlack, true}, {}},
      /*28 */ {"透明标签29", Kind::kTransLabel, none, {89, 563, 184, 24}, kShown, 0, {}, label("澄川投研社 ", kBlue, kLeft, false, "行楷书法体", -16, 700), {{event::kLeftDown, handler_id::kOpenFirstBlog}}},
      /*29 */ {"透明标签32", Kind::kTransLabel, none, {275, 561, 128, 32}, kShown, 0, {}, label("每周大盘图解", kWhite, kCentre, false, "幼圆", -19, 700), {}},
      /*30 */ {"图片框5", Kind::kPicBox, none, {395, 559, 104, 34}, kShown, 0, {}, PicBoxProps{"hand.png", 0, kBlack, true}, {}},
      /*31 */ {"透明标签30", Kind::kTransLabel, none, {499, 567, 120, 21}, kShown, 0, {}, label("云栖观澜台", kYellow, kLeft, false, "方正字迹-童体毛笔字体", -19, 700), {{event::kLeftDown, handler_id::kOpenSecondBlog}}},
      /*32 */ {"图片框3", Kind::kPicBox, none, {0, 259, 640, 152}, kShown, 0,
               {"编辑框2", "编辑框1", "控盘比例", "人数比例", "成交比例", "净差额", "今天成交总金额", "透明标签31",
                "今天大宗交易", "今天净流入", "流通盘", "换手率", "收盘价", "按钮1"},
               PicBoxProps{"fund_flow_panel.jpg", 0, kSystemFace, true}, {}},
      /*33 */ {"图片框2", Kind::kPicBox, "高级选择夹1", {3, 23, 632, 210}, kShown, 0,
               {"低吸极限", "低吸正常", "高抛极限", "高抛正常", "持股线", "生命线", "超级按钮1"},
               PicBoxProps{"support_page.jpg", 0, kSystemFace, true}, {}},
      /*34 */ {"高级选择夹1", Kind::kPageControl, none, {-9, 22, 640, 234}, kShown, 0, {"图片框2", ""}, advanced_tab(), {}},
  };
  // clang-format on
  return d;
}

}  // namespace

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
  return {};
}

int find_control(const WindowDescription& d, std::string_view name) {
  for (std::size_t i = 0; i < d.controls.size(); ++i)
    if (d.controls[i].name == name) return static_cast<int>(i);
  return -1;
}

const WindowDescription& main_window_description() {
  static const WindowDescription d = build();
  return d;
}

}  // namespace window
