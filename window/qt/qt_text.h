// GBK texts at the widget boundary: the one place where a program text
// becomes a Qt string and back.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace window::qt {

// GBK bytes to a Qt string, as gbk_to_utf8 (window/gbk.h) decodes them.
//   "\xC0\xE2" -> "棱"   "a\xFF" -> "a\uFFFD"   "\xC0" -> "\uFFFD"
QString gbk_to_qstring(std::string_view gbk);

// A Qt string to GBK bytes. A character that GBK lacks, or a lone surrogate,
// becomes "?".
//   "１０" -> "\xA3\xB1\xA3\xB0"   "€" -> "\x80"   "😀" -> "?"
std::string qstring_to_gbk(const QString& text);

// A UTF-8 text (the description's control names) as a Qt string.
QString utf8_to_qstring(std::string_view utf8);

}  // namespace window::qt
