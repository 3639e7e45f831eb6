// The UTF-8 side of both GBK converters: one walk over a UTF-8 text, and the
// writing of a character as UTF-8. Each converter only says what a character
// is in GBK.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace window {

// What next_utf8 gives for bytes that are not one well-formed character.
inline constexpr long kNotUtf8 = -1;

// The code point of the character at `pos` in `text`, moving `pos` past it.
// A byte that cannot begin a sequence, or a sequence that the end cuts
// short, gives kNotUtf8 and moves one byte on; a sequence of the length its
// lead byte says that is not well formed (a bad continuation byte, an
// overlong form, a surrogate, beyond U+10FFFF) gives kNotUtf8 and moves past
// the whole sequence. `pos` must lie before the end.
//   "a" -> 0x61 (1 byte)   "\xE6\xA3\xB1" -> 0x68F1 (3)   "\xFF" -> kNotUtf8 (1)
//   "\xE6\xA3" -> kNotUtf8 (1)   "\xE0\x80\x80" -> kNotUtf8 (3)
long next_utf8(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of `c` (at most U+10FFFF) to `out`.
void append_utf8(std::string& out, char32_t c);

}  // namespace window
