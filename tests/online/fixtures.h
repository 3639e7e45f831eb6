// Small bodies shared by the online tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace online_test {

// A whole 1x1 GIF89a, as a banner server would send it.
inline const std::string kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x21\xf9\x04\x01\x00\x00\x00\x00"
    "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
    43);

inline const std::string kNotFoundHtml =
    "<html><head><title>404 Not Found</title></head><body>Not Found</body></html>";

// A body whose every byte depends on its position, so a piece lost, doubled
// or moved shows.
inline std::string patterned(std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = char((i * 7 + i / 251) & 0xff);
  return body;
}

// Compares two bodies without printing them whole: on a mismatch, the sizes
// and the first byte that differs.
inline testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return testing::AssertionFailure() << "got " << actual.size() << " bytes, expected "
                                     << expected.size() << ", first difference at byte " << at;
}

}  // namespace online_test
