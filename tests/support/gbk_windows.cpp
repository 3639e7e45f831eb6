/*
 * Converts a UTF-8 test text to GBK by way of UTF-16, throwing when either step fails.
 */
#include <windows.h>

#include <stdexcept>

#include "test_support/gbk.h"

std::string gbk(std::string_view utf8) {
  // MultiByteToWideChar fails on a zero length, so an empty text would otherwise be reported as
  // bad UTF-8.
  if (utf8.empty()) return {};
  const int n = static_cast<int>(utf8.size());
  std::wstring wide(utf8.size(), L'\0');
  const int wide_n =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), n, wide.data(), n);
  if (wide_n <= 0) throw std::runtime_error("not UTF-8");
  std::string out(static_cast<std::size_t>(wide_n) * 2, '\0');
  BOOL used_default = FALSE;
  const int out_n = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide.data(), wide_n, out.data(),
                                        static_cast<int>(out.size()), nullptr, &used_default);
  if (out_n <= 0 || used_default) throw std::runtime_error("not convertible to GBK");
  out.resize(static_cast<std::size_t>(out_n));
  return out;
}
