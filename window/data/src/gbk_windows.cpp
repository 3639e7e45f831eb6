// GBK through Windows' code page 936. Behaves as gbk_iconv.cpp on every byte
// pair and every character; window_data_tests compares both against one table.
#include <windows.h>

#include "window/gbk.h"

#include "utf8_lead.h"

namespace window {
namespace {

constexpr UINT kGbk = 936;

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The one character that the n bytes at `in` stand for in code page 936, or
// false when they are not exactly one valid character.
bool decode_one(const char* in, int n, wchar_t& c) {
  wchar_t wide[2];
  if (MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, in, n, wide, 2) != 1) return false;
  c = wide[0];
  return true;
}

// The code point of the n-byte UTF-8 sequence at `s`, or -1 when it is not
// well formed (a bad continuation byte, an overlong form, a surrogate, beyond
// U+10FFFF).
long decode_utf8(const unsigned char* s, std::size_t n) {
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  static constexpr long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  long c = s[0] & kLeadBits[n];
  for (std::size_t i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) return -1;
    c = (c << 6) | (s[i] & 0x3F);
  }
  if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  return c;
}

}  // namespace

std::string gbk_to_utf8(std::string_view gbk_text) {
  std::string utf8;
  std::size_t pos = 0;
  while (pos < gbk_text.size()) {
    const unsigned char lead = static_cast<unsigned char>(gbk_text[pos]);
    if (lead < 0x80) {
      utf8 += static_cast<char>(lead);
      ++pos;
      continue;
    }
    wchar_t c;
    if (pos + 1 < gbk_text.size() && decode_one(gbk_text.data() + pos, 2, c)) {
      append_utf8(utf8, c);
      pos += 2;
    } else if (decode_one(gbk_text.data() + pos, 1, c)) {
      append_utf8(utf8, c);
      ++pos;
    } else {
      utf8 += "\xEF\xBF\xBD";  // U+FFFD for the byte that does not convert
      ++pos;
    }
  }
  return utf8;
}

std::string utf8_to_gbk(std::string_view utf8) {
  std::string out;
  // Character by character, so that one that GBK lacks costs only itself.
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8.data()) + pos;
    const std::size_t n = utf8_sequence_length(s[0]);
    if (n == 1) {
      out += static_cast<char>(s[0]);
      ++pos;
      continue;
    }
    if (n == 0 || n > utf8.size() - pos) {
      out += '?';
      ++pos;
      continue;
    }
    pos += n;
    const long c = decode_utf8(s, n);
    if (c < 0 || c > 0xFFFF) {  // GBK has nothing beyond the BMP
      out += '?';
      continue;
    }
    const wchar_t wide = static_cast<wchar_t>(c);
    char bytes[2];
    BOOL used_default = FALSE;
    // No "best fit": a character without a GBK form of its own is refused
    // rather than replaced by a look-alike.
    const int got = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, sizeof bytes,
                                        nullptr, &used_default);
    // Code page 936 also writes a few characters whose bytes read back as
    // something else (U+F8F5 as the lone byte FF): only a round trip counts.
    wchar_t back;
    if (got <= 0 || used_default || !decode_one(bytes, got, back) || back != wide) {
      out += '?';
    } else {
      out.append(bytes, static_cast<std::size_t>(got));
    }
  }
  return out;
}

}  // namespace window
