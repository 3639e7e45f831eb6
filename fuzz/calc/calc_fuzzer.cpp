// Any NUL-free byte string must read as a number and give captions without
// reading out of bounds. The input is split at 0xFF 0xFF into up to five texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculators.h"
#include "calc/numeric.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) input.push_back(static_cast<char>(data[i]));  // texts hold no NUL
  }
  std::vector<std::string> texts(5);
  std::size_t field = 0;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (field + 1 < texts.size() && i + 1 < input.size() && input[i] == '\xFF' &&
        input[i + 1] == '\xFF') {
      ++field;
      ++i;
      continue;
    }
    texts[field].push_back(input[i]);
  }
  // Each text is handed over in a buffer of exactly its size, so a read past
  // the end is caught.
  for (const std::string& t : texts) {
    std::vector<char> exact(t.begin(), t.end());
    const double v = calc::text_to_number(std::string_view(exact.data(), exact.size()));
    if (calc::number_to_text(v).empty()) __builtin_trap();
    if (calc::fold_full_width(std::string_view(exact.data(), exact.size())).size() > exact.size())
      __builtin_trap();
  }
  const calc::LabelWrites sp = calc::calc_support_pressure(texts[0], texts[1]);
  if (sp.size() != 4) __builtin_trap();
  for (const calc::LabelWrite& w : sp) {
    if (w.caption.empty()) __builtin_trap();
  }
  const calc::LabelWrites ff =
      calc::calc_fund_flow(texts[0], texts[1], texts[2], texts[3], texts[4]);
  if (ff.size() != 7) __builtin_trap();
  return 0;
}
