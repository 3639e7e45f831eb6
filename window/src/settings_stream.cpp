/*
 * Turns the settings of three control kinds, and the font blocks inside them, into little-endian
 * byte streams and back. Each encoder appends its fields through a StreamWriter, and the matching
 * decoder takes them in the same order from a StreamReader. The streams carry no field names, so
 * the order of the calls is the format: a change on one side needs the same change on the other. A
 * reader that fails once keeps failing, and fields not read keep their defaults, so a stream cut
 * short still decodes. A version above the known one makes a settings decoder return nullopt.
 */
#include "window/settings_stream.h"

#include <cstring>

#include "window/gbk.h"

namespace window {
namespace {

// Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void put_le32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The caller must make sure that four bytes are there. Joining them unsigned keeps the top byte's
// shift clear of the sign bit; FF FF FF FF comes out as -1.
std::int32_t get_le32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
      static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// Assigns a read value to a field only when the read succeeded, so a stream
// that ends early leaves the remaining defaults.
template <typename T, typename U>
void take(T& field, const std::optional<U>& v) {
  if (v) field = static_cast<T>(*v);
}

}  // namespace

// Builds a block of fixed layout: five 32-bit numbers (20 bytes), eight single bytes and a 32-byte
// face name, 60 bytes in all. decode_logfont reads by these offsets.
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
  // At most 31 bytes of the name are copied into the zeroed array, so the last byte stays zero and
  // ends the name.
  std::uint8_t face[32] = {};
  std::memcpy(face, f.face.data(), std::min<std::size_t>(f.face.size(), 31));
  b.insert(b.end(), face, face + 32);
  return Font{b};
}

// A block of any other size, an empty one included, gives nullopt; the size check is what makes
// the fixed offsets below valid.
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
  // The name ends at its first zero byte, or after 32 bytes when the block holds none.
  f.face.assign(face, strnlen(face, 32));
  return f;
}

// The face is given in UTF-8 but stored in GBK; fields not set here keep LogFont's defaults.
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

// The length goes first as a 32-bit number, so an empty block still takes four bytes.
void StreamWriter::put_block(const std::vector<std::uint8_t>& b) {
  put_int(static_cast<std::int32_t>(b.size()));
  put_raw(b);
}

// Same layout as a block, counted in bytes and without a closing zero: "ab" becomes 02 00 00 00 61
// 62.
void StreamWriter::put_text(std::string_view t) {
  put_int(static_cast<std::int32_t>(t.size()));
  out_.insert(out_.end(), t.begin(), t.end());
}

// Writes no length, so the reader must know the size beforehand, as it does for 16-byte tab
// records.
void StreamWriter::put_raw(const std::vector<std::uint8_t>& b) {
  out_.insert(out_.end(), b.begin(), b.end());
}

// A failed read sets failed_ and leaves pos_ alone. With 6 bytes, the first call returns a value;
// the second finds only 2 left and fails, as does each read after it.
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
  // Compares n with what is left instead of adding it to pos_, so a huge n cannot wrap round. It
  // also comes before the copy, so a false length allocates nothing.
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
  // Cast to size_t, a negative length would turn into a huge one. Setting failed_ also stops the
  // later fields from being read out of step.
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

Bytes encode(const TransLabelSettings& s) {
  StreamWriter w;
  w.put_int(s.version);
  w.put_int(s.text_effect);
  w.put_colour(s.text_colour);
  w.put_int(s.h_align);
  w.put_int(s.v_align);
  w.put_int(s.word_wrap);
  w.put_block(s.font.logfont);
  w.put_text(s.caption);
  return w.bytes();
}

// Empty data means default settings, not an error.
std::optional<TransLabelSettings> decode_trans_label(const Bytes& data) {
  TransLabelSettings s;
  StreamReader r(data);
  if (data.empty()) return s;
  take(s.version, r.int32());
  if (s.version > TransLabelSettings::kVersion) return std::nullopt;
  take(s.text_effect, r.int32());
  take(s.text_colour, r.colour());
  take(s.h_align, r.int32());
  take(s.v_align, r.int32());
  take(s.word_wrap, r.int32());
  if (auto b = r.block()) s.font.logfont = *b;
  take(s.caption, r.text());
  return s;
}

Bytes encode(const SuperBtnSettings& s) {
  StreamWriter w;
  w.put_int(s.version);
  for (std::int32_t v : {s.btn_style, s.check_box, s.checked, s.align_style, s.press_style,
                         s.draw_border, s.draw_focus})
    w.put_int(v);
  w.put_colour(s.trans_colour_in);
  w.put_colour(s.trans_colour_out);
  w.put_int(s.default_colour);
  w.put_int(s.standard_sound);
  w.put_int(s.default_style);
  for (std::uint32_t c : s.colours) w.put_colour(c);
  w.put_block(s.pic_in);
  w.put_block(s.pic_out);
  w.put_block(s.font.logfont);
  w.put_block(s.over_sound);
  w.put_block(s.click_sound);
  w.put_text(s.caption);
  w.put_text(s.tool_tip);
  // The fields added by version 2 come last and only when the version says so, which leaves the
  // version 1 layout as it was.
  if (s.version >= 2) {
    w.put_colour(s.trans_colour_disabled);
    w.put_block(s.pic_disabled);
  }
  return w.bytes();
}

std::optional<SuperBtnSettings> decode_super_btn(const Bytes& data) {
  SuperBtnSettings s;
  if (data.empty()) return s;
  StreamReader r(data);
  take(s.version, r.int32());
  if (s.version > SuperBtnSettings::kVersion) return std::nullopt;
  // The list holds pointers so that take writes into s itself; the order is that of the encoder's
  // list.
  for (std::int32_t* f : {&s.btn_style, &s.check_box, &s.checked, &s.align_style, &s.press_style,
                          &s.draw_border, &s.draw_focus})
    take(*f, r.int32());
  take(s.trans_colour_in, r.colour());
  take(s.trans_colour_out, r.colour());
  take(s.default_colour, r.int32());
  take(s.standard_sound, r.int32());
  take(s.default_style, r.int32());
  for (std::uint32_t& c : s.colours) take(c, r.colour());
  take(s.pic_in, r.block());
  take(s.pic_out, r.block());
  if (auto b = r.block()) s.font.logfont = *b;
  take(s.over_sound, r.block());
  take(s.click_sound, r.block());
  take(s.caption, r.text());
  take(s.tool_tip, r.text());
  // Tests the version taken from the stream, so a version 1 stream keeps the defaults for these
  // two.
  if (s.version >= 2) {
    take(s.trans_colour_disabled, r.colour());
    take(s.pic_disabled, r.block());
  }
  return s;
}

namespace {

// Hint and extra sit in the middle of each tab's data, so the list's own version, not that of the
// settings, decides whether they are there.
Bytes encode_tab_list(const PageControlSettings& s) {
  StreamWriter w;
  w.put_int(s.tab_list_version);
  w.put_int(static_cast<std::int32_t>(s.tabs.size()));
  for (const TabSettings& t : s.tabs) {
    w.put_text(t.caption);
    for (std::int32_t v : t.groups) w.put_int(v);
    w.put_int(t.visible);
    w.put_int(t.enabled);
    for (std::int32_t v : t.reserved) w.put_int(v);
    if (s.tab_list_version >= 2) w.put_text(t.hint);
    if (s.tab_list_version >= 3) w.put_int(t.extra);
    w.put_int(static_cast<std::int32_t>(t.records.size()));
    for (const auto& rec : t.records) w.put_raw(Bytes(rec.begin(), rec.end()));
  }
  return w.bytes();
}

// Returns false only for a count that is negative or too large for the data: 176 bytes allow at
// most 2 tabs. A list that ends before its count is accepted without tabs.
bool decode_tab_list(const Bytes& data, PageControlSettings& s) {
  StreamReader r(data);
  take(s.tab_list_version, r.int32());
  auto count = r.int32();
  if (!count) return true;
  // Each tab takes at least 88 bytes, which bounds a hostile count.
  if (*count < 0 || static_cast<std::size_t>(*count) > data.size() / 88) return false;
  for (std::int32_t i = 0; i < *count; ++i) {
    TabSettings t;
    take(t.caption, r.text());
    for (std::int32_t& v : t.groups) take(v, r.int32());
    take(t.visible, r.int32());
    take(t.enabled, r.int32());
    for (std::int32_t& v : t.reserved) take(v, r.int32());
    if (s.tab_list_version >= 2) take(t.hint, r.text());
    if (s.tab_list_version >= 3) take(t.extra, r.int32());
    if (auto n = r.int32(); n && *n > 0) {
      for (std::int32_t k = 0; k < *n; ++k) {
        auto rec = r.raw(16);
        // The record count has no check of its own; leaving at the first failed read keeps a false
        // count from looping on past the data.
        if (!rec) break;
        std::array<std::uint8_t, 16> a;
        std::copy(rec->begin(), rec->end(), a.begin());
        t.records.push_back(a);
      }
    }
    // Added even when the data ran out within it, so the number of tabs matches the count, the
    // later ones holding defaults.
    s.tabs.push_back(std::move(t));
  }
  return true;
}

}  // namespace

Bytes encode(const PageControlSettings& s) {
  StreamWriter w;
  w.put_int(s.version);
  for (std::int32_t v : s.head) w.put_int(v);
  Bytes font = s.caption_font.logfont;
  // The font is written without a length, so it must have exactly the size that the decoder reads;
  // an empty font becomes all zeros.
  font.resize(kLogFontSize);
  w.put_raw(font);
  // As a block, the list carries its length, and the fields after it can be found without parsing
  // the list.
  w.put_block(encode_tab_list(s));
  for (std::int32_t v : s.middle) w.put_int(v);
  for (const Bytes& b : s.images) w.put_block(b);
  for (std::int32_t v : s.tail) w.put_int(v);
  return w.bytes();
}

std::optional<PageControlSettings> decode_page_control(const Bytes& data) {
  PageControlSettings s;
  if (data.empty()) return s;
  StreamReader r(data);
  take(s.version, r.int32());
  if (s.version > PageControlSettings::kVersion) return std::nullopt;
  for (std::int32_t& v : s.head) take(v, r.int32());
  if (auto f = r.raw(kLogFontSize)) s.caption_font.logfont = *f;
  if (auto list = r.block()) {
    // The list has a reader of its own: running short inside it does not fail r, which already
    // stands behind the block. Only an impossible tab count rejects the whole settings.
    if (!decode_tab_list(*list, s)) return std::nullopt;
  }
  for (std::int32_t& v : s.middle) take(v, r.int32());
  for (Bytes& b : s.images) take(b, r.block());
  for (std::int32_t& v : s.tail) take(v, r.int32());
  return s;
}

}  // namespace window
