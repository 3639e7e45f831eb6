// The one rule of UTF-8 that both GBK converters walk texts by.
#pragma once

#include <cstddef>

namespace window {

// The length of the UTF-8 sequence that `lead` begins, or 0 for a byte that
// cannot begin one.
inline std::size_t utf8_sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace window
