// GBK (code page 936) texts at the widget boundary. Every text in the program
// is GBK bytes; Qt strings exist only inside widgets.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace window {

// GBK bytes to a Qt string. An invalid or truncated byte sequence becomes
// U+FFFD and decoding goes on with the next byte; nothing is read past the end.
//   "\xC0\xE2" -> "棱"   "\xA3\xB1" -> "１"   "a\xFF" -> "a\uFFFD"   "\xC0" -> "\uFFFD"
QString gbk_to_qstring(std::string_view gbk);

// A Qt string to GBK bytes. A character that GBK lacks becomes "?".
//   "１０" -> "\xA3\xB1\xA3\xB0"   "€" -> "\x80"   "😀" -> "?"
std::string qstring_to_gbk(const QString& text);

// UTF-8 (the source's own literals) to GBK, for the window description.
std::string gbk(std::string_view utf8);

}  // namespace window
