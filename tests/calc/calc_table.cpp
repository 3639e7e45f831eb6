// calc_table [FILE]: both calculators over one generated table of typed
// inputs, one line per case, written to FILE or to standard output.
//
// Line: index, "sp" or "ff", the input texts, then every label write in
// order, all separated by tabs. A write is "caption:LABEL:TEXT" or
// "colour:LABEL:00BBGGRR". Input and caption texts are GBK bytes, written
// with every byte outside 21..7E and the backslash as \xHH, so a line is
// ASCII apart from the label names (UTF-8).
//
// The table is made from integers only (a PRNG of its own, texts built digit
// by digit), and the output is written as bytes, so it is the same on every
// platform, compiler and arithmetic backend; any difference between two runs
// is a difference of the calculators.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculators.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// splitmix64: small, fast and fully specified, unlike rand().
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 <= result < n (the modulo bias is irrelevant here; only determinism counts).
  unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
  bool chance(unsigned one_in) { return below(one_in) == 0; }

 private:
  std::uint64_t state_;
};

// Joins texts. The parts are made in order (the elements of a braced list are
// evaluated left to right, the operands of + are not), so that every
// compiler draws the same numbers from the generator.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out += part;
  return out;
}

std::string digits(Rng& rng, unsigned count, bool leading_nonzero) {
  std::string out;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned d = (i == 0 && leading_nonzero) ? 1 + rng.below(9) : rng.below(10);
    out.push_back(static_cast<char>('0' + d));
  }
  return out;
}

std::string decimal_text(unsigned value) {
  std::string out;
  do {
    out.insert(out.begin(), static_cast<char>('0' + value % 10));
    value /= 10;
  } while (value != 0);
  return out;
}

// A plain number: an integer, or digits with one point (5, 5., .5, 12.34).
std::string plain(Rng& rng) {
  const unsigned whole = rng.below(7);
  const unsigned frac = rng.below(7);
  switch (rng.below(4)) {
    case 0:
      return digits(rng, 1 + whole, true);
    case 1:
      return cat({digits(rng, 1 + whole, true), ".", digits(rng, frac, false)});
    case 2:
      return cat({"0.", digits(rng, 1 + frac, false)});
    default:
      return cat({digits(rng, whole, true), ".", digits(rng, 1 + frac, false)});
  }
}

std::string with_sign(Rng& rng, std::string text) {
  switch (rng.below(3)) {
    case 0:
      return cat({"-", text});
    case 1:
      return cat({"+", text});
    default:
      return text;
  }
}

std::string with_exponent(Rng& rng, std::string text) {
  static constexpr char kLetters[] = {'e', 'E', 'd', 'D'};
  text.push_back(kLetters[rng.below(4)]);
  switch (rng.below(4)) {
    case 0:
      text.push_back('-');
      break;
    case 1:
      text.push_back('+');
      break;
    default:
      break;
  }
  if (!rng.chance(8)) text += decimal_text(rng.below(40));  // else a letter with no digits
  return text;
}

// The forms a Chinese input method types: A3 A1..FE (full width) for ! .. ~,
// A1 A1 for a space, and at times A1 A3 (the ideographic full stop, which is
// no decimal point) for "."; only some characters, when `all` is false.
std::string full_width(Rng& rng, std::string_view ascii, bool all) {
  std::string out;
  for (char c : ascii) {
    const auto u = static_cast<unsigned char>(c);
    if (u == '.' && rng.chance(8)) {
      out += "\xA1\xA3";
    } else if (u > 0x20 && u < 0x7F && (all || rng.chance(2))) {
      out.push_back('\xA3');
      out.push_back(static_cast<char>(u | 0x80));
    } else if (u == ' ' && (all || rng.chance(2))) {
      out += "\xA1\xA1";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string blanks(Rng& rng) {
  static constexpr std::string_view kBlanks[] = {" ", "\t", "  ", "\xA1\xA1", "\r\n", "\v\f"};
  std::string out;
  for (unsigned n = rng.below(3); n > 0; --n) out += kBlanks[rng.below(6)];
  return out;
}

std::string huge_or_tiny(Rng& rng) {
  static constexpr std::string_view kFixed[] = {"1e300",   "1e308",    "1.7976931348623157e308",
                                                "1.8e308", "1e999",    "-1e999",
                                                "1e-300",  "2.2e-308", "4.9e-324",
                                                "2e-324",  "1e-999"};
  if (rng.chance(3)) return std::string(kFixed[rng.below(11)]);
  const bool tiny = rng.chance(2);
  const unsigned exponent = tiny ? 280 + rng.below(50) : 150 + rng.below(170);
  return with_sign(rng, cat({plain(rng), tiny ? "e-" : "e", decimal_text(exponent)}));
}

std::string garbage(Rng& rng) {
  static constexpr std::string_view kPieces[] = {"abc",
                                                 "0x1A",
                                                 "inf",
                                                 "nan",
                                                 "1,234",
                                                 ",",
                                                 "x",
                                                 "-",
                                                 "+",
                                                 ".",
                                                 "..",
                                                 "e5",
                                                 "--1",
                                                 "+-2",
                                                 "\xBC\xC6",
                                                 "\xCB\xE3",
                                                 "\xA3\xA4",
                                                 "\xA1\xE7",
                                                 "\xA1\xEE",
                                                 "\xA1\xEF",
                                                 "\xA1\xAB",
                                                 "\xA3\xFE",
                                                 "\xB0",
                                                 "\x81\x40",
                                                 "\xFE\xFE",
                                                 "\xA3\xAE"
                                                 "5",
                                                 "1 2",
                                                 "\x7F"};
  std::string out;
  for (unsigned n = 1 + rng.below(3); n > 0; --n) {
    out += rng.chance(3) ? plain(rng) : std::string(kPieces[rng.below(28)]);
  }
  return out;
}

// One typed text of any of the kinds above.
std::string any_text(Rng& rng) {
  switch (rng.below(10)) {
    case 0:
    case 1:
      return plain(rng);
    case 2:
      return with_sign(rng, plain(rng));
    case 3:
      return with_exponent(rng, with_sign(rng, plain(rng)));
    case 4: {
      const std::string text = with_sign(rng, plain(rng));
      return full_width(rng, text, rng.chance(2));
    }
    case 5:
      return cat(
          {blanks(rng), with_sign(rng, plain(rng)), rng.chance(2) ? blanks(rng) : garbage(rng)});
    case 6:
      return huge_or_tiny(rng);
    case 7:
      return garbage(rng);
    case 8:
      return rng.chance(2) ? std::string() : blanks(rng);
    default: {
      static constexpr std::string_view kSmall[] = {"0", "-0", "1", "-1", "8", "10", "0.5", "100"};
      return std::string(kSmall[rng.below(8)]);
    }
  }
}

// A price as traders type it: up to four digits, often two decimals.
std::string price(Rng& rng) {
  std::string text = digits(rng, 1 + rng.below(4), true);
  if (!rng.chance(4)) text = cat({text, ".", digits(rng, 1 + rng.below(3), false)});
  return rng.chance(6) ? full_width(rng, text, true) : text;
}

void support_inputs(Rng& rng, std::vector<std::string>& in) {
  switch (rng.below(5)) {
    case 0:
    case 1:  // two prices
      in = {price(rng), price(rng)};
      break;
    case 2: {  // a ratio near the pole of the limit base, where s + q - 1 vanishes
      const std::string tail = digits(rng, 1 + rng.below(12), false);
      if (rng.chance(2)) {
        in = {cat({"0.1458", tail}), rng.chance(2) ? "1" : "-1"};
      } else {
        in = {cat({"1458", tail}), cat({"1", std::string(4 + tail.size(), '0')})};
      }
      break;
    }
    default:
      in = {any_text(rng), any_text(rng)};
      break;
  }
}

void fund_inputs(Rng& rng, std::vector<std::string>& in) {
  switch (rng.below(4)) {
    case 0: {  // a plausible trading day
      const std::string rate = cat({decimal_text(rng.below(30)), ".", digits(rng, 2, false)});
      const std::string shares =
          cat({decimal_text(1 + rng.below(200)), ".", digits(rng, 1, false)});
      const std::string inflow = with_sign(rng, cat({"0.", digits(rng, 1 + rng.below(4), false)}));
      const std::string block = rng.chance(2) ? "" : cat({"0.0", digits(rng, 2, false)});
      in = {rate, shares, price(rng), inflow, block};
      break;
    }
    case 1: {  // the control share on or beside a band bound: C = T when N and K are empty
      static constexpr unsigned kBounds[] = {0, 1, 3, 6, 10, 14, 20};
      static constexpr std::string_view kNudges[] = {"",          "00000005", "0000001", "0000002",
                                                     "000000099", "00000015", "99999995"};
      const unsigned bound = kBounds[rng.below(7)];
      const std::string_view nudge = kNudges[rng.below(7)];
      std::string rate;
      if (nudge.empty()) {
        rate = decimal_text(bound);
      } else if (nudge[0] == '9' && bound > 0) {  // just below the bound
        rate = cat({decimal_text(bound - 1), ".", nudge});
      } else {
        rate = cat({decimal_text(bound), ".", nudge});
      }
      in = {with_sign(rng, rate), "1", "10", "", ""};
      if (rng.chance(3)) in[3] = in[4] = std::string("0");
      break;
    }
    default:
      in = {any_text(rng), any_text(rng), any_text(rng), any_text(rng), any_text(rng)};
      break;
  }
}

void put_escaped(std::string& line, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u > 0x20 && u < 0x7F && u != '\\') {
      line.push_back(c);
    } else {
      line += "\\x";
      line.push_back(kHex[u >> 4]);
      line.push_back(kHex[u & 15]);
    }
  }
}

void put_writes(std::string& line, const calc::LabelWrites& writes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const calc::LabelWrite& w : writes) {
    const bool caption = w.kind == calc::LabelWrite::Kind::kCaption;
    line += caption ? "\tcaption:" : "\tcolour:";
    line += w.label;
    line.push_back(':');
    if (caption) {
      put_escaped(line, w.caption);
    } else {
      for (int shift = 28; shift >= 0; shift -= 4) line.push_back(kHex[(w.colour >> shift) & 15]);
    }
  }
}

constexpr unsigned kCasesEach = 15000;
constexpr std::uint64_t kSeed = 0x58485931u;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs("usage: calc_table [FILE]\n", stderr);
    return 2;
  }
  std::FILE* out = stdout;
  if (argc == 2) {
    out = std::fopen(argv[1], "wb");
    if (!out) {
      std::perror(argv[1]);
      return 1;
    }
  } else {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // no CR before each LF
#endif
  }

  Rng rng(kSeed);
  std::vector<std::string> in;
  std::string line;
  for (unsigned i = 0; i < 2 * kCasesEach; ++i) {
    const bool support = i < kCasesEach;
    if (support) {
      support_inputs(rng, in);
    } else {
      fund_inputs(rng, in);
    }
    line = decimal_text(i);
    line += support ? "\tsp" : "\tff";
    for (const std::string& text : in) {
      line.push_back('\t');
      put_escaped(line, text);
    }
    put_writes(line, support ? calc::calc_support_pressure(in[0], in[1])
                             : calc::calc_fund_flow(in[0], in[1], in[2], in[3], in[4]));
    line.push_back('\n');
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) {
      std::perror("calc_table");
      return 1;
    }
  }
  if (std::fflush(out) != 0 || (out != stdout && std::fclose(out) != 0)) {
    std::perror("calc_table");
    return 1;
  }
  return 0;
}
