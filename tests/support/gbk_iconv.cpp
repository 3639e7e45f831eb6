/*
 * Converts a UTF-8 test text to GBK through iconv, throwing when the converter is missing or the
 * text cannot be converted.
 */
#include "test_support/gbk.h"

#include <iconv.h>

#include <memory>
#include <stdexcept>

std::string gbk(std::string_view utf8) {
  const iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no GBK converter");
  const std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
  std::string in(utf8), out(utf8.size() * 2 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t src_left = in.size(), dst_left = out.size();
  if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1))
    throw std::runtime_error("not convertible to GBK");
  // dst_left counts unused bytes: "计算" is 6 bytes, so 16 - 12 leaves 4.
  out.resize(out.size() - dst_left);
  return out;
}
