// Settings streams and GBK texts from hostile bytes: decoding never reads
// out of bounds, and what decodes encodes back to a stream that decodes the
// same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "window/gbk.h"
#include "window/settings_stream.h"

namespace {

template <typename Decode>
void round_trip(const window::Bytes& data, Decode decode) {
  auto first = decode(data);
  if (!first) return;
  const window::Bytes again = window::encode(*first);
  auto second = decode(again);
  if (!second || window::encode(*second) != again) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const window::Bytes bytes(data, data + size);
  round_trip(bytes, window::decode_trans_label);
  round_trip(bytes, window::decode_super_btn);
  round_trip(bytes, window::decode_page_control);
  if (auto lf = window::decode_logfont(window::Font{bytes})) {
    if (window::encode_logfont(*lf).logfont.size() != window::kLogFontSize) __builtin_trap();
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string back = window::utf8_to_gbk(window::gbk_to_utf8(text));
  if (back.size() > size * 2 + 8) __builtin_trap();
  return 0;
}
