#include "window/settings_stream.h"

#include <cstring>

#include "field_table.h"
#include "window/gbk.h"
#include "window/properties.h"

namespace window {
namespace {

void put_le32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::int32_t get_le32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
      static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

Font encode_logfont(const LogFont& f) {
  Bytes b;
  put_le32(b, static_cast<std::uint32_t>(f.height));
  put_le32(b, static_cast<std::uint32_t>(f.width));
  put_le32(b, static_cast<std::uint32_t>(f.escapement));
  put_le32(b, static_cast<std::uint32_t>(f.orientation));
  put_le32(b, static_cast<std::uint32_t>(f.weight));
  for (std::uint8_t v : {f.italic, f.underline, f.strike_out, f.charset, f.out_precision,
                         f.clip_precision, f.quality, f.pitch_and_family})
    b.push_back(v);
  std::uint8_t face[32] = {};
  std::memcpy(face, f.face.data(), std::min<std::size_t>(f.face.size(), 31));
  b.insert(b.end(), face, face + 32);
  return Font{b};
}

std::optional<LogFont> decode_logfont(const Font& block) {
  const Bytes& b = block.logfont;
  if (b.size() != kLogFontSize) return std::nullopt;
  LogFont f;
  f.height = get_le32(&b[0]);
  f.width = get_le32(&b[4]);
  f.escapement = get_le32(&b[8]);
  f.orientation = get_le32(&b[12]);
  f.weight = get_le32(&b[16]);
  f.italic = b[20];
  f.underline = b[21];
  f.strike_out = b[22];
  f.charset = b[23];
  f.out_precision = b[24];
  f.clip_precision = b[25];
  f.quality = b[26];
  f.pitch_and_family = b[27];
  const char* face = reinterpret_cast<const char*>(&b[28]);
  f.face.assign(face, strnlen(face, 32));
  return f;
}

Font logfont(std::string_view face_utf8, std::int32_t height, std::int32_t weight) {
  LogFont f;
  f.face = gbk(face_utf8);
  f.height = height;
  f.weight = weight;
  return encode_logfont(f);
}

void StreamWriter::put_int(std::int32_t v) {
  put_le32(out_, static_cast<std::uint32_t>(v));
}

void StreamWriter::put_block(const std::vector<std::uint8_t>& b) {
  put_int(static_cast<std::int32_t>(b.size()));
  put_raw(b);
}

void StreamWriter::put_text(std::string_view t) {
  put_int(static_cast<std::int32_t>(t.size()));
  out_.insert(out_.end(), t.begin(), t.end());
}

void StreamWriter::put_raw(const std::vector<std::uint8_t>& b) {
  out_.insert(out_.end(), b.begin(), b.end());
}

std::optional<std::int32_t> StreamReader::int32() {
  if (failed_ || data_.size() - pos_ < 4 || pos_ > data_.size()) {
    failed_ = true;
    return std::nullopt;
  }
  std::int32_t v = get_le32(&data_[pos_]);
  pos_ += 4;
  return v;
}

std::optional<std::uint32_t> StreamReader::colour() {
  auto v = int32();
  if (!v) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

std::optional<Bytes> StreamReader::raw(std::size_t n) {
  if (failed_ || n > data_.size() - pos_) {
    failed_ = true;
    return std::nullopt;
  }
  Bytes out(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
            data_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
  pos_ += n;
  return out;
}

std::optional<Bytes> StreamReader::block() {
  auto n = int32();
  if (!n) return std::nullopt;
  if (*n < 0) {
    failed_ = true;
    return std::nullopt;
  }
  return raw(static_cast<std::size_t>(*n));
}

std::optional<std::string> StreamReader::text() {
  auto b = block();
  if (!b) return std::nullopt;
  return std::string(b->begin(), b->end());
}

namespace {

using fields::element;
using fields::field;
using fields::flag;
using fields::ints;
using fields::take;

// A colour that starts as the system's colour for its role.
constexpr fields::Options system_face = {.initial = kSystemFace};

constexpr std::array<fields::Field<TransLabelSettings>, 7> kTransLabelFields = [] {
  using S = TransLabelSettings;
  return std::array{
      field<&S::text_effect>("text_effect", prop::kTextEffect, {.high = 3}),
      field<&S::text_colour>("text_colour", prop::kTextColour),
      field<&S::h_align>("h_align", prop::kHAlign, {.high = 2}),
      field<&S::v_align>("v_align", prop::kVAlign, {.high = 2, .initial = 1}),
      flag<&S::word_wrap>("word_wrap", prop::kWordWrap),
      field<&S::font>("font", prop::kFont),
      field<&S::caption>("caption", prop::kCaption,
                         {.initial = "\xCD\xB8\xC3\xF7\xB1\xEA\xC7\xA9"}),  // 透明标签
  };
}();

constexpr std::array<fields::Field<SuperBtnSettings>, 27> kSuperBtnFields = [] {
  using S = SuperBtnSettings;
  namespace p = prop::super_btn;
  return std::array{
      field<&S::btn_style>("btn_style", p::kBtnStyle, {.high = 2}),
      flag<&S::check_box>("check_box", p::kCheckBox),
      flag<&S::checked>("checked", p::kChecked),
      field<&S::align_style>("align_style", p::kAlignStyle, {.high = 3}),
      field<&S::press_style>("press_style", p::kPressStyle, {.high = 1}),
      flag<&S::draw_border>("draw_border", p::kDrawBorder, {.initial = 1}),
      flag<&S::draw_focus>("draw_focus", p::kDrawFocus),
      field<&S::trans_colour_in>("trans_colour_in", p::kTransColourIn, system_face),
      field<&S::trans_colour_out>("trans_colour_out", p::kTransColourOut, system_face),
      flag<&S::default_colour>("default_colour", p::kDefaultColour, {.initial = 1}),
      flag<&S::standard_sound>("standard_sound", p::kStandardSound),
      field<&S::default_style>("default_style", p::kDefaultStyle, {.high = 1}),
      element<&S::colours, 0>("fg_colour_out", p::kFgColourOut, system_face),
      element<&S::colours, 1>("bk_colour_out", p::kBkColourOut, system_face),
      element<&S::colours, 2>("fg_colour_in", p::kFgColourIn, system_face),
      element<&S::colours, 3>("bk_colour_in", p::kBkColourIn, system_face),
      element<&S::colours, 4>("fg_colour_focus", p::kFgColourFocus, system_face),
      element<&S::colours, 5>("bk_colour_focus", p::kBkColourFocus, system_face),
      field<&S::pic_in>("pic_in", p::kPicIn),
      field<&S::pic_out>("pic_out", p::kPicOut),
      field<&S::font>("font", p::kFont),
      field<&S::over_sound>("over_sound", p::kOverSound),
      field<&S::click_sound>("click_sound", p::kClickSound),
      field<&S::caption>("caption", p::kCaption,
                         {.initial = "\xB3\xAC\xBC\xB6\xB0\xB4\xC5\xA5"}),  // 超级按钮
      field<&S::tool_tip>("tool_tip", p::kToolTip),
      field<&S::trans_colour_disabled>("trans_colour_disabled", p::kTransColourDisabled,
                                       {.since = 2, .initial = kSystemFace}),
      field<&S::pic_disabled>("pic_disabled", p::kPicDisabled, {.since = 2}),
  };
}();

// The advanced tab's settings before and after its tab list.
constexpr std::array<fields::Field<PageControlSettings>, 2> kPageControlHead = [] {
  using S = PageControlSettings;
  return std::array{ints<&S::head>("head"), fields::raw_font<&S::caption_font>("caption_font")};
}();
constexpr std::array<fields::Field<PageControlSettings>, 6> kPageControlTail = [] {
  using S = PageControlSettings;
  return std::array{
      ints<&S::middle>("middle"),        element<&S::images, 0>("image_0"),
      element<&S::images, 1>("image_1"), element<&S::images, 2>("image_2"),
      element<&S::images, 3>("image_3"), ints<&S::tail>("tail"),
  };
}();

// One tab, by the tab list's version; its records follow it.
constexpr std::array<fields::Field<TabSettings>, 6> kTabFields = [] {
  using S = TabSettings;
  return std::array{
      field<&S::caption>("caption"),
      ints<&S::groups>("groups", {.initial = -1}),
      field<&S::visible>("visible", fields::kStoredOnly, {.initial = 1}),
      field<&S::enabled>("enabled", fields::kStoredOnly, {.initial = 1}),
      ints<&S::reserved>("reserved"),
      field<&S::hint>("hint", fields::kStoredOnly, {.since = 2}),
  };
}();
constexpr std::array<fields::Field<TabSettings>, 1> kTabExtra = [] {
  using S = TabSettings;
  return std::array{field<&S::extra>("extra", fields::kStoredOnly, {.since = 3})};
}();

template <typename S, std::size_t N>
std::span<const fields::Field<S>> all(const std::array<fields::Field<S>, N>& table) {
  return table;
}

}  // namespace

TransLabelSettings::TransLabelSettings() {
  fields::start_all(*this, all(kTransLabelFields));
}

SuperBtnSettings::SuperBtnSettings() {
  fields::start_all(*this, all(kSuperBtnFields));
}

TabSettings::TabSettings() {
  fields::start_all(*this, all(kTabFields));
  fields::start_all(*this, all(kTabExtra));
}

PageControlSettings::PageControlSettings() {
  fields::start_all(*this, all(kPageControlHead));
  fields::start_all(*this, all(kPageControlTail));
}

namespace {

// Reads the version first: a version above the kind's gives nothing.
template <typename S>
bool read_version(StreamReader& r, S& s) {
  take(s.version, r.int32());
  return s.version <= S::kVersion;
}

// A kind whose stream is its version and then its one field table.
template <typename S, std::size_t N>
Bytes encode_table(const S& s, const std::array<fields::Field<S>, N>& table) {
  StreamWriter w;
  w.put_int(s.version);
  fields::write(w, s, all(table), s.version);
  return w.bytes();
}

template <typename S, std::size_t N>
std::optional<S> decode_table(const Bytes& data, const std::array<fields::Field<S>, N>& table) {
  S s;
  if (data.empty()) return s;
  StreamReader r(data);
  if (!read_version(r, s)) return std::nullopt;
  fields::read(r, s, all(table), s.version);
  return s;
}

}  // namespace

Bytes encode(const TransLabelSettings& s) {
  return encode_table(s, kTransLabelFields);
}

std::optional<TransLabelSettings> decode_trans_label(const Bytes& data) {
  return decode_table<TransLabelSettings>(data, kTransLabelFields);
}

Bytes encode(const SuperBtnSettings& s) {
  return encode_table(s, kSuperBtnFields);
}

std::optional<SuperBtnSettings> decode_super_btn(const Bytes& data) {
  return decode_table<SuperBtnSettings>(data, kSuperBtnFields);
}

namespace {

Bytes encode_tab_list(const PageControlSettings& s) {
  StreamWriter w;
  w.put_int(s.tab_list_version);
  w.put_int(static_cast<std::int32_t>(s.tabs.size()));
  for (const TabSettings& t : s.tabs) {
    fields::write(w, t, all(kTabFields), s.tab_list_version);
    fields::write(w, t, all(kTabExtra), s.tab_list_version);
    w.put_int(static_cast<std::int32_t>(t.records.size()));
    for (const auto& rec : t.records) w.put_raw(Bytes(rec.begin(), rec.end()));
  }
  return w.bytes();
}

bool decode_tab_list(const Bytes& data, PageControlSettings& s) {
  StreamReader r(data);
  take(s.tab_list_version, r.int32());
  auto count = r.int32();
  if (!count) return true;
  // Each tab takes at least 88 bytes, which bounds a hostile count.
  if (*count < 0 || static_cast<std::size_t>(*count) > data.size() / 88) return false;
  for (std::int32_t i = 0; i < *count; ++i) {
    TabSettings t;
    fields::read(r, t, all(kTabFields), s.tab_list_version);
    fields::read(r, t, all(kTabExtra), s.tab_list_version);
    if (auto n = r.int32(); n && *n > 0) {
      for (std::int32_t k = 0; k < *n; ++k) {
        auto rec = r.raw(16);
        if (!rec) break;
        std::array<std::uint8_t, 16> a;
        std::copy(rec->begin(), rec->end(), a.begin());
        t.records.push_back(a);
      }
    }
    s.tabs.push_back(std::move(t));
  }
  return true;
}

}  // namespace

Bytes encode(const PageControlSettings& s) {
  StreamWriter w;
  w.put_int(s.version);
  fields::write(w, s, all(kPageControlHead), s.version);
  w.put_block(encode_tab_list(s));
  fields::write(w, s, all(kPageControlTail), s.version);
  return w.bytes();
}

std::optional<PageControlSettings> decode_page_control(const Bytes& data) {
  PageControlSettings s;
  if (data.empty()) return s;
  StreamReader r(data);
  if (!read_version(r, s)) return std::nullopt;
  fields::read(r, s, all(kPageControlHead), s.version);
  if (auto list = r.block()) {
    if (!decode_tab_list(*list, s)) return std::nullopt;
  }
  fields::read(r, s, all(kPageControlTail), s.version);
  return s;
}

std::optional<Value> get_setting(const TransLabelSettings& s, int number) {
  return fields::get(all(kTransLabelFields), s, number);
}

std::optional<Value> get_setting(const SuperBtnSettings& s, int number) {
  return fields::get(all(kSuperBtnFields), s, number);
}

bool set_setting(TransLabelSettings& s, int number, const Value& value) {
  return fields::set(all(kTransLabelFields), s, number, value);
}

bool set_setting(SuperBtnSettings& s, int number, const Value& value) {
  return fields::set(all(kSuperBtnFields), s, number, value);
}

TransLabelSettings clamped(TransLabelSettings s) {
  fields::clamp_all(all(kTransLabelFields), s);
  return s;
}

}  // namespace window
