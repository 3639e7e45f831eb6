/*
 * Turns the settings of three control kinds, and font blocks, into little-endian byte streams and
 * back. A stream opens with its version, which picks the fields that follow. One field list per
 * part gives their order, and writing, reading, access by number and clamping walk that same list.
 * StreamWriter appends to one buffer; StreamReader moves a position forward and keeps a failed
 * state, so that after one failed read each later read gives nothing. A page control also carries
 * its tab list as a nested block with a version and a count of its own.
 */
#include "window/settings_stream.h"

#include <cstring>

#include "field_table.h"
#include "window/gbk.h"
#include "window/properties.h"

namespace window {
namespace {

// The least significant byte goes first whatever the machine's own order: 0x12345678 becomes 78 56
// 34 12.
void put_le32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::int32_t get_le32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before its shift, since a byte of 0x80 or more moved up 24
  // bits would not fit a signed int. The caller makes sure that four bytes lie at `p`.
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
      static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

// Gives 60 bytes: five 32-bit numbers (20), eight single bytes (8) and the face field (32).
// decode_logfont reads by fixed offsets, so the order here and the offsets there must change
// together.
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
  // At most 31 bytes go into the zeroed field, so a zero always ends the name and the unused rest
  // is zero too.
  std::memcpy(face, f.face.data(), std::min<std::size_t>(f.face.size(), 31));
  b.insert(b.end(), face, face + 32);
  return Font{b};
}

std::optional<LogFont> decode_logfont(const Font& block) {
  const Bytes& b = block.logfont;
  // The exact size is checked once here, and the fixed offsets below rely on it.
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
  // The scan stops after 32 bytes, so a stored name that fills its field without a closing zero is
  // still read within the block.
  f.face.assign(face, strnlen(face, 32));
  return f;
}

// The face is converted from UTF-8 to the GBK bytes that the block stores. Fields not named here
// keep LogFont's initialisers.
Font logfont(std::string_view face_utf8, std::int32_t height, std::int32_t weight) {
  LogFont f;
  f.face = gbk(face_utf8);
  f.height = height;
  f.weight = weight;
  return encode_logfont(f);
}

void StreamWriter::put_int(std::int32_t v) {
  // The cast keeps the bit pattern, so -16 is stored as F0 FF FF FF and get_le32 gives -16 back.
  put_le32(out_, static_cast<std::uint32_t>(v));
}

void StreamWriter::put_block(const std::vector<std::uint8_t>& b) {
  // The length counts bytes and comes first, as StreamReader::block expects; an empty block is
  // just four zero bytes.
  put_int(static_cast<std::int32_t>(b.size()));
  put_raw(b);
}

void StreamWriter::put_text(std::string_view t) {
  put_int(static_cast<std::int32_t>(t.size()));
  out_.insert(out_.end(), t.begin(), t.end());
}

// No length is written, so the reader must know the size by itself, as with the 16-byte tab
// records.
void StreamWriter::put_raw(const std::vector<std::uint8_t>& b) {
  out_.insert(out_.end(), b.begin(), b.end());
}

std::optional<std::int32_t> StreamReader::int32() {
  if (failed_ || data_.size() - pos_ < 4 || pos_ > data_.size()) {
    // The failure sticks and the position stays put, so a caller may read a run of fields without
    // checking each one.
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
  // Comparing with what is left, rather than adding `n` to the position, keeps a huge `n` from
  // overflowing the sum.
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
  // A negative length fails the whole reader, as the start of the next field is then unknown. A
  // length of 0 is valid and gives an empty block, which differs from no value.
  if (*n < 0) {
    failed_ = true;
    return std::nullopt;
  }
  return raw(static_cast<std::size_t>(*n));
}

std::optional<std::string> StreamReader::text() {
  auto b = block();
  if (!b) return std::nullopt;
  // The bytes are taken as stored, with no change of encoding.
  return std::string(b->begin(), b->end());
}

namespace {

using fields::Row;
using fields::take;
constexpr fields::Form kFlag = fields::Form::kFlag;

// Each kind's stored fields in stream order, after the version; a field's
// default is its member's initialiser (settings_stream.h).

constexpr auto kTransLabelFields = [](auto& s, auto&& f) {
  // The order of these lines is the stream format: moving one changes where it and its neighbours
  // are read and written. The ranges also serve clamped().
  f(s.text_effect, {prop::kTextEffect, {.range = {0, 3}}});
  f(s.text_colour, {prop::kTextColour});
  f(s.h_align, {prop::kHAlign, {.range = {0, 2}}});
  f(s.v_align, {prop::kVAlign, {.range = {0, 2}}});
  f(s.word_wrap, {prop::kWordWrap, {.form = kFlag}});
  f(s.font, {prop::kFont});
  f(s.caption, {prop::kCaption});
};

constexpr auto kSuperBtnFields = [](auto& s, auto&& f) {
  namespace p = prop::super_btn;
  f(s.btn_style, {p::kBtnStyle, {.range = {0, 2}}});
  f(s.check_box, {p::kCheckBox, {.form = kFlag}});
  f(s.checked, {p::kChecked, {.form = kFlag}});
  f(s.align_style, {p::kAlignStyle, {.range = {0, 3}}});
  f(s.press_style, {p::kPressStyle, {.range = {0, 1}}});
  f(s.draw_border, {p::kDrawBorder, {.form = kFlag}});
  f(s.draw_focus, {p::kDrawFocus, {.form = kFlag}});
  f(s.trans_colour_in, {p::kTransColourIn});
  f(s.trans_colour_out, {p::kTransColourOut});
  f(s.default_colour, {p::kDefaultColour, {.form = kFlag}});
  f(s.standard_sound, {p::kStandardSound, {.form = kFlag}});
  f(s.default_style, {p::kDefaultStyle, {.range = {0, 1}}});
  // The array holds text and background colours in pairs, so even indexes are foregrounds and odd
  // ones backgrounds.
  f(s.colours[0], {p::kFgColourOut});
  f(s.colours[1], {p::kBkColourOut});
  f(s.colours[2], {p::kFgColourIn});
  f(s.colours[3], {p::kBkColourIn});
  f(s.colours[4], {p::kFgColourFocus});
  f(s.colours[5], {p::kBkColourFocus});
  f(s.pic_in, {p::kPicIn});
  f(s.pic_out, {p::kPicOut});
  f(s.font, {p::kFont});
  f(s.over_sound, {p::kOverSound});
  f(s.click_sound, {p::kClickSound});
  f(s.caption, {p::kCaption});
  f(s.tool_tip, {p::kToolTip});
  // These two belong to streams of version 2 and up. Standing last, they leave the order of the
  // version 1 fields as it is.
  f(s.trans_colour_disabled, {p::kTransColourDisabled, {.since = 2}});
  f(s.pic_disabled, {p::kPicDisabled, {.since = 2}});
};

// The advanced tab's settings before and after its tab list.
constexpr auto kPageControlHead = [](auto& s, auto&& f) {
  f(s.head, {});
  f(s.caption_font, {fields::kStoredOnly, {.form = fields::Form::kRawFont}});
};
constexpr auto kPageControlTail = [](auto& s, auto&& f) {
  f(s.middle, {});
  f(s.images[0], {});
  f(s.images[1], {});
  f(s.images[2], {});
  f(s.images[3], {});
  f(s.tail, {});
};

// One tab, by the tab list's version; its records follow it.
constexpr auto kTabFields = [](auto& s, auto&& f) {
  f(s.caption, {});
  f(s.groups, {});
  f(s.visible, {});
  f(s.enabled, {});
  f(s.reserved, {});
  f(s.hint, {fields::kStoredOnly, {.since = 2}});
  f(s.extra, {fields::kStoredOnly, {.since = 3}});
};

// Reads the version first: a version above the kind's gives nothing.
template <typename S>
bool read_version(StreamReader& r, S& s) {
  take(s.version, r.int32());
  // Older versions pass; the version just read then tells fields::read which fields to expect.
  return s.version <= S::kVersion;
}

// A kind whose stream is its version and then its one field list.
template <typename S, typename Each>
Bytes encode_table(const S& s, Each each) {
  StreamWriter w;
  // The version written is the one the settings hold, not S::kVersion, and the same number picks
  // the fields, so the two agree in the stream.
  w.put_int(s.version);
  fields::write(w, s, each, s.version);
  return w.bytes();
}

template <typename S, typename Each>
std::optional<S> decode_table(const Bytes& data, Each each) {
  S s;
  // Empty data means default settings, not a failure; only a version that is too high gives
  // nullopt.
  if (data.empty()) return s;
  StreamReader r(data);
  if (!read_version(r, s)) return std::nullopt;
  fields::read(r, s, each, s.version);
  return s;
}

}  // namespace

Bytes encode(const TransLabelSettings& s) {
  return encode_table(s, kTransLabelFields);
}

std::optional<TransLabelSettings> decode_trans_label(const Bytes& data) {
  // The settings type must be named, because it cannot be deduced from the bytes.
  return decode_table<TransLabelSettings>(data, kTransLabelFields);
}

Bytes encode(const SuperBtnSettings& s) {
  return encode_table(s, kSuperBtnFields);
}

std::optional<SuperBtnSettings> decode_super_btn(const Bytes& data) {
  return decode_table<SuperBtnSettings>(data, kSuperBtnFields);
}

namespace {

// Layout: version, tab count, then for each tab its fields, a record count and the records of 16
// bytes each.
Bytes encode_tab_list(const PageControlSettings& s) {
  StreamWriter w;
  w.put_int(s.tab_list_version);
  w.put_int(static_cast<std::int32_t>(s.tabs.size()));
  for (const TabSettings& t : s.tabs) {
    fields::write(w, t, kTabFields, s.tab_list_version);
    w.put_int(static_cast<std::int32_t>(t.records.size()));
    for (const auto& rec : t.records) w.put_raw(Bytes(rec.begin(), rec.end()));
  }
  return w.bytes();
}

bool decode_tab_list(const Bytes& data, PageControlSettings& s) {
  StreamReader r(data);
  take(s.tab_list_version, r.int32());
  auto count = r.int32();
  // A list that ends before its count has no tabs and is still accepted.
  if (!count) return true;
  // Each tab takes at least 88 bytes, which bounds a hostile count.
  if (*count < 0 || static_cast<std::size_t>(*count) > data.size() / 88) return false;
  for (std::int32_t i = 0; i < *count; ++i) {
    TabSettings t;
    fields::read(r, t, kTabFields, s.tab_list_version);
    // A missing, zero or negative record count leaves the tab without records.
    if (auto n = r.int32(); n && *n > 0) {
      for (std::int32_t k = 0; k < *n; ++k) {
        auto rec = r.raw(16);
        // Stops at the first record that is cut short, so a huge count costs no more rounds than
        // the data has records, plus one.
        if (!rec) break;
        std::array<std::uint8_t, 16> a;
        std::copy(rec->begin(), rec->end(), a.begin());
        t.records.push_back(a);
      }
    }
    // The tab is kept even if its data ran out, so the number of tabs always equals the count
    // read.
    s.tabs.push_back(std::move(t));
  }
  return true;
}

}  // namespace

Bytes encode(const PageControlSettings& s) {
  StreamWriter w;
  w.put_int(s.version);
  fields::write(w, s, kPageControlHead, s.version);
  // The list is encoded apart first, because its byte length has to stand before it.
  w.put_block(encode_tab_list(s));
  fields::write(w, s, kPageControlTail, s.version);
  return w.bytes();
}

std::optional<PageControlSettings> decode_page_control(const Bytes& data) {
  PageControlSettings s;
  if (data.empty()) return s;
  StreamReader r(data);
  if (!read_version(r, s)) return std::nullopt;
  fields::read(r, s, kPageControlHead, s.version);
  // If the block cannot be read, the reader has failed and the tail gets nothing from it either; a
  // block with an impossible tab count refuses the whole stream.
  if (auto list = r.block()) {
    if (!decode_tab_list(*list, s)) return std::nullopt;
  }
  fields::read(r, s, kPageControlTail, s.version);
  return s;
}

std::optional<Value> get_setting(const TransLabelSettings& s, int number) {
  return fields::get(s, kTransLabelFields, number);
}

std::optional<Value> get_setting(const SuperBtnSettings& s, int number) {
  return fields::get(s, kSuperBtnFields, number);
}

bool set_setting(TransLabelSettings& s, int number, const Value& value) {
  return fields::set(s, kTransLabelFields, number, value);
}

bool set_setting(SuperBtnSettings& s, int number, const Value& value) {
  return fields::set(s, kSuperBtnFields, number, value);
}

// Works on its own copy, so the caller's settings stay as they were.
TransLabelSettings clamped(TransLabelSettings s) {
  fields::clamp_all(s, kTransLabelFields);
  return s;
}

}  // namespace window
