// GBK through Windows' code page 936. Behaves as gbk_iconv.cpp on every byte
// pair and every character; window_data_tests compares both against one table.
#include <windows.h>

#include "window/gbk.h"

#include "utf8.h"

namespace window {
namespace {

constexpr UINT kGbk = 936;

// The one character that the n bytes at `in` stand for in code page 936, or
// false when they are not exactly one valid character.
bool decode_one(const char* in, int n, wchar_t& c) {
  wchar_t wide[2];
  if (MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, in, n, wide, 2) != 1) return false;
  c = wide[0];
  return true;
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
  for (std::size_t pos = 0; pos < utf8.size();) {
    const long c = next_utf8(utf8, pos);
    if (c == kNotUtf8 || c > 0xFFFF) {  // GBK has nothing beyond the BMP
      out += '?';
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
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
