// GBK (code page 936) texts. Every text in the program is GBK bytes in a
// std::string; UTF-8 exists only where a text meets the source's literals or
// a widget (which converts at its own boundary).
#pragma once

#include <string>
#include <string_view>

namespace window {

// GBK bytes to UTF-8. An invalid or truncated byte sequence becomes U+FFFD
// and decoding goes on with the next byte; nothing is read past the end.
//   "\xC0\xE2" -> "棱"   "\xA3\xB1" -> "１"   "a\xFF" -> "a\uFFFD"   "\xC0" -> "\uFFFD"
std::string gbk_to_utf8(std::string_view gbk);

// UTF-8 to GBK bytes. A character that GBK lacks, or a byte that is not
// UTF-8, becomes "?".
//   "１０" -> "\xA3\xB1\xA3\xB0"   "€" -> "\x80"   "😀" -> "?"
std::string utf8_to_gbk(std::string_view utf8);

// The source's own UTF-8 literals to GBK, for the window description.
inline std::string gbk(std::string_view utf8) {
  return utf8_to_gbk(utf8);
}

}  // namespace window
