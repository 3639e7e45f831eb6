// Settings streams of the extension kinds: a little-endian run of ints,
// colours, blocks (int length, then the bytes) and texts (int length, then
// GBK bytes, no terminator). The three kinds' settings, the encoder and
// decoder of each, and the properties that the settings hold.
// Also the 60-byte LOGFONT block.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/description.h"
#include "window/properties.h"
#include "window/values.h"

namespace window {

// The readable fields of a LOGFONT (ANSI form, 60 bytes): five ints, eight
// bytes, a 32-byte face name in GBK with its terminator.
struct LogFont {
  std::int32_t height = 0;  // -N: characters N pixels high (em height)
  std::int32_t width = 0;
  std::int32_t escapement = 0;
  std::int32_t orientation = 0;
  std::int32_t weight = 400;  // 400 normal, 700 bold
  std::uint8_t italic = 0, underline = 0, strike_out = 0, charset = 0;
  std::uint8_t out_precision = 0, clip_precision = 0, quality = 0, pitch_and_family = 0;
  std::string face;  // GBK, at most 31 bytes are kept
};
inline constexpr std::size_t kLogFontSize = 60;

Font encode_logfont(const LogFont& font);
// A block of any length but 60 gives nothing.
std::optional<LogFont> decode_logfont(const Font& block);

// A font block from a UTF-8 face name, a height and a weight, as the
// description writes them: logfont("微软雅黑", -20, 400).
Font logfont(std::string_view face_utf8, std::int32_t height, std::int32_t weight);

class StreamWriter {
 public:
  void put_int(std::int32_t v);
  void put_colour(std::uint32_t v) { put_int(static_cast<std::int32_t>(v)); }
  void put_block(const std::vector<std::uint8_t>& b);
  void put_text(std::string_view gbk_text);
  void put_raw(const std::vector<std::uint8_t>& b);
  const Bytes& bytes() const { return out_; }

 private:
  Bytes out_;
};

// Reads from a stream; each getter fails (nullopt) at the end of the data or
// on a length that runs past it, and the reader then stays failed.
class StreamReader {
 public:
  explicit StreamReader(const Bytes& data) : data_(data) {}
  std::optional<std::int32_t> int32();
  std::optional<std::uint32_t> colour();
  std::optional<Bytes> block();
  std::optional<std::string> text();
  std::optional<Bytes> raw(std::size_t n);
  bool at_end() const { return pos_ >= data_.size(); }

 private:
  const Bytes& data_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

// The settings of the three kinds, in stream order, each field at the
// kind's default. The field lists in settings_stream.cpp say how each is
// stored and which property number reaches it.

// Every element of a run of ints at one value.
template <std::size_t N>
constexpr std::array<std::int32_t, N> ints_at(std::int32_t v) {
  std::array<std::int32_t, N> a{};
  a.fill(v);
  return a;
}

struct TransLabelSettings {
  static constexpr std::int32_t kVersion = 1;
  std::int32_t version = kVersion;
  std::int32_t text_effect = 0;  // 0 none, 1 white copy +1,+1, 2 white copy -1,-1, 3 shadow +2,+2
  std::uint32_t text_colour = 0;
  std::int32_t h_align = 0;  // 0 left, 1 centre, 2 right
  std::int32_t v_align = 1;  // 0 top, 1 centre, 2 bottom
  std::int32_t word_wrap = 0;
  Font font = {};                                            // empty: default GUI font
  std::string caption = "\xCD\xB8\xC3\xF7\xB1\xEA\xC7\xA9";  // 透明标签
};

// The version 2 form. A colour at kSystemFace is the default: the
// picture's top-left pixel for a transparent colour, the system's colour
// for its role for the six state colours.
struct SuperBtnSettings {
  static constexpr std::int32_t kVersion = 2;
  std::int32_t version = kVersion;
  std::int32_t btn_style = 0, check_box = 0, checked = 0, align_style = 0, press_style = 0;
  std::int32_t draw_border = 1, draw_focus = 0;
  std::uint32_t trans_colour_in = kSystemFace, trans_colour_out = kSystemFace;
  std::int32_t default_colour = 1, standard_sound = 0, default_style = 0;
  // FgColorOut, BkColorOut, FgColorIn, BkColorIn, FgColorFocus, BkColorFocus.
  std::array<std::uint32_t, 6> colours = {kSystemFace, kSystemFace, kSystemFace,
                                          kSystemFace, kSystemFace, kSystemFace};
  Bytes pic_in = {}, pic_out = {};
  Font font = {};
  Bytes over_sound = {}, click_sound = {};
  std::string caption = "\xB3\xAC\xBC\xB6\xB0\xB4\xC5\xA5";  // 超级按钮
  std::string tool_tip = {};
  std::uint32_t trans_colour_disabled = kSystemFace;
  Bytes pic_disabled = {};
};

// One tab of an advanced tab.
struct TabSettings {
  std::string caption = {};  // GBK
  std::array<std::int32_t, 16> groups =
      ints_at<16>(-1);  // per-tab colours and image indexes, -1: default
  std::int32_t visible = 1;
  std::int32_t enabled = 1;
  std::array<std::int32_t, 2> reserved = {};
  std::string hint = {};   // from list version 2
  std::int32_t extra = 0;  // from list version 3
  std::vector<std::array<std::uint8_t, 16>> records = {};
};

// The version 7 form.
struct PageControlSettings {
  static constexpr std::int32_t kVersion = 7;
  static constexpr std::int32_t kTabListVersion = 3;
  std::int32_t version = kVersion;
  std::array<std::int32_t, 4> head = {};
  Font caption_font = encode_logfont(LogFont{});  // always 60 bytes in the stream
  std::int32_t tab_list_version = kTabListVersion;
  std::vector<TabSettings> tabs = {};
  std::array<std::int32_t, 4> middle = {};
  std::array<Bytes, 4> images = {};
  std::array<std::int32_t, 26> tail = {};
};

Bytes encode(const TransLabelSettings& s);
Bytes encode(const SuperBtnSettings& s);
Bytes encode(const PageControlSettings& s);

// Reads a stream over the defaults. Empty data gives the defaults; data that
// ends early keeps the defaults of the fields it lacks. A version above the
// kind's gives nothing (creation fails).
std::optional<TransLabelSettings> decode_trans_label(const Bytes& data);
std::optional<SuperBtnSettings> decode_super_btn(const Bytes& data);
std::optional<PageControlSettings> decode_page_control(const Bytes& data);

// The properties that a kind's settings hold, by property number
// (window/properties.h). get_setting gives nothing for a number the settings
// do not hold; set_setting converts the value to the field's type, clamps it
// to the field's range and says whether the number was one of the kind's.
//   set_setting(label, prop::kHAlign, 7) -> true, label.h_align == 2
std::optional<Value> get_setting(const TransLabelSettings& s, int number);
std::optional<Value> get_setting(const SuperBtnSettings& s, int number);
bool set_setting(TransLabelSettings& s, int number, const Value& value);
bool set_setting(SuperBtnSettings& s, int number, const Value& value);
// A constant of another kind's property does not compile here:
//   set_setting(button, prop::kCaption, v)  // error: a label's, not the button's
template <prop::NumberOfOtherKinds<Kind::kTransLabel> N>
bool set_setting(TransLabelSettings&, N, const Value&) = delete;
template <prop::NumberOfOtherKinds<Kind::kSuperBtn> N>
bool set_setting(SuperBtnSettings&, N, const Value&) = delete;
template <prop::NumberOfOtherKinds<Kind::kTransLabel> N>
std::optional<Value> get_setting(const TransLabelSettings&, N) = delete;
template <prop::NumberOfOtherKinds<Kind::kSuperBtn> N>
std::optional<Value> get_setting(const SuperBtnSettings&, N) = delete;

// A label's settings with every ranged field brought into its range.
TransLabelSettings clamped(TransLabelSettings s);

}  // namespace window
