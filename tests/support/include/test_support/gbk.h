// UTF-8 -> GBK for the tests, through iconv (code page 936 on Windows), so the expected texts are
// written readably and converted independently of the code under test.
#pragma once

#include <string>
#include <string_view>

// Throws std::runtime_error for a text that GBK cannot hold.
//   gbk("计算") -> "\xBC\xC6\xCB\xE3"   gbk("１") -> "\xA3\xB1"
std::string gbk(std::string_view utf8);
