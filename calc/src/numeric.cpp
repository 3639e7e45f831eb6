#include "calc/numeric.h"

#include <locale.h>
#include <stdlib.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "extended.h"
#include "roots.h"

namespace calc {
namespace {

using detail::Extended;
using detail::PrecisionGuard;
using detail::store;

constexpr double kTolerance = 1e-7;      // 3E7AD7F29ABCAF48
constexpr double kRoundingBias = 1e-12;  // 3D719799812DEA11
constexpr double kHalf = 0.5;

using detail::kDefaultNanBits;
using detail::kQuietBit;
constexpr std::uint64_t kSignBit = 0x8000000000000000ULL;
constexpr std::uint64_t kExponentMask = 0x7FF0000000000000ULL;
constexpr std::uint64_t kFractionMask = 0x000FFFFFFFFFFFFFULL;

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The "C" locale for strtod_l: the process locale (which Qt sets from the
// environment) may use another decimal point.
#ifdef _WIN32
// The C runtime's own locale objects and its _l functions under their
// POSIX names.
_locale_t c_locale() {
  static const _locale_t locale = _create_locale(LC_ALL, "C");
  return locale;
}
double strtod_l(const char* text, char** end, _locale_t locale) {
  return _strtod_l(text, end, locale);
}
#else
locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}
#endif

// 10 to the power n, exact for the places in use (10^22 is the largest
// power of ten that a double holds exactly).
double power_of_ten(long n) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  return n <= 22 ? kExact[n] : std::pow(10.0, static_cast<double>(n));
}

// Splits b into its integer part and fraction and rounds a fraction of one
// half or more up. An infinite b stays infinite (its fraction counts as 0).
double round_half_up(double b) {
  if (std::isinf(b)) return b;
  double i = std::trunc(b);
  const double f = b - i;       // exact: i and b share their binade or i is 0
  if (f >= kHalf) i = i + 1.0;  // exact: a fraction exists only below 2^52
  return i;
}

}  // namespace

double default_nan() {
  return std::bit_cast<double>(kDefaultNanBits);
}

std::string fold_full_width(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size());
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    const auto lead = static_cast<unsigned char>(gbk[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      continue;
    }
    if (i + 1 == gbk.size()) break;  // a lone lead byte at the end is dropped
    const auto trail = static_cast<unsigned char>(gbk[i + 1]);
    ++i;
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
      out.push_back(static_cast<char>(trail & 0x7F));  // full-width ! .. ~ (also ￥ -> $, ￣ -> ~)
    } else if (lead == 0xA1 && trail == 0xA1) {
      out.push_back(' ');  // ideographic space
    } else if (lead == 0xA1 && trail == 0xAB) {
      out.push_back('~');
    } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
      out.push_back('*');  // ☆ and ★
    } else {
      out.push_back(static_cast<char>(lead));
      out.push_back(static_cast<char>(trail));
    }
  }
  return out;
}

double text_to_number(std::string_view gbk) {
  const std::string folded = fold_full_width(gbk);
  const char* s = folded.c_str();
  std::size_t i = 0;
  while (is_space(s[i])) ++i;

  // The number is copied in the form strtod reads, with 'e' for the exponent
  // letter; only the syntax checked here ever reaches strtod, so it never
  // sees hexadecimal or the inf and nan words.
  std::string number;
  number.reserve(folded.size() - i + 1);
  if (s[i] == '+' || s[i] == '-') number.push_back(s[i++]);
  std::size_t digits = 0;
  for (; is_digit(s[i]); ++i, ++digits) number.push_back(s[i]);
  if (s[i] == '.') {
    number.push_back(s[i++]);
    for (; is_digit(s[i]); ++i, ++digits) number.push_back(s[i]);
  }
  if (digits == 0) return 0.0;

  if (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D') {
    std::size_t j = i + 1;
    if (s[j] == '+' || s[j] == '-') ++j;
    if (is_digit(s[j])) {
      number.push_back('e');
      number.append(s + i + 1, j - (i + 1));
      while (is_digit(s[j])) number.push_back(s[j++]);
    }
  }
  // from_chars rounds to nearest whatever the process locale; beyond the
  // double range it gives up, and strtod_l gives the infinity or zero of the
  // sign that atof would.
  const char* first = number.data();
  const char* last = first + number.size();
  const bool negative = *first == '-';
  if (negative || *first == '+') ++first;
  double magnitude = 0;
  const auto [end, ec] = std::from_chars(first, last, magnitude, std::chars_format::general);
  if (ec == std::errc() && end == last) return negative ? -magnitude : magnitude;
  return strtod_l(number.c_str(), nullptr, c_locale());
}

std::string number_to_text(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const bool negative = (bits & kSignBit) != 0;
  std::string out;
  if ((bits & kExponentMask) == kExponentMask) {
    if (negative) out.push_back('-');
    const std::uint64_t fraction = bits & kFractionMask;
    if (fraction == 0) {
      out += "1.#INF";
    } else if (bits == kDefaultNanBits) {
      out += "1.#IND";
    } else if (fraction & kQuietBit) {
      out += "1.#QNAN";
    } else {
      out += "1.#SNAN";
    }
    return out;
  }
  if (x == 0) return "0";

  // 17 significant digits, rounded to nearest from the exact binary value.
  char buf[40];
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 16);
  (void)ec;  // cannot fail: the buffer holds any double
  // buf: d.dddddddddddddddde[+-]xx
  std::array<char, 17> d;
  d[0] = buf[0];
  std::memcpy(d.data() + 1, buf + 2, 16);
  int exponent = 0;
  std::from_chars(buf + 20, end, exponent);  // buf[18] is 'e', buf[19] the sign
  if (buf[19] == '-') exponent = -exponent;

  // Cut to 13 digits, raising the 13th when the 14th is 5 or more; the cut
  // digits count no further, so 9206899876690.5 gives ...6691.
  if (d[13] >= '5') {
    int k = 12;
    while (k >= 0 && d[k] == '9') d[k--] = '0';
    if (k >= 0) {
      ++d[k];
    } else {
      d[0] = '1';  // carry out of the first digit: 1000000000000
      ++exponent;
    }
  }
  int significant = 13;
  while (significant > 1 && d[significant - 1] == '0') --significant;

  if (negative) out.push_back('-');
  if (exponent < -4 || exponent >= 13) {
    out.push_back(d[0]);
    if (significant > 1) {
      out.push_back('.');
      out.append(d.data() + 1, significant - 1);
    }
    out.push_back('e');
    out.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    out.push_back(static_cast<char>('0' + magnitude / 100));
    out.push_back(static_cast<char>('0' + magnitude / 10 % 10));
    out.push_back(static_cast<char>('0' + magnitude % 10));
  } else if (exponent >= 0) {
    const int whole = exponent + 1;
    out.append(d.data(), whole);
    if (significant > whole) {
      out.push_back('.');
      out.append(d.data() + whole, significant - whole);
    }
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(d.data(), significant);
  }
  return out;
}

double to_decimal_places(double x, int n) {
  if (x == 0 || std::isnan(x)) return x;
  const PrecisionGuard guard;
  const bool negative = std::signbit(x);
  const double a = std::fabs(x);
  double value;
  if (n >= 1) {
    const double p = power_of_ten(n);
    const double m = store(Extended{a} * p);  // beyond the double range: +inf
    const double b = store(Extended{m} + kRoundingBias);
    value = store(Extended{round_half_up(b)} / p);
  } else if (n == 0) {
    const double b = store(Extended{a} + kRoundingBias);
    value = round_half_up(b);
  } else {
    const double p = power_of_ten(-static_cast<long>(n));
    const double m = store(Extended{a} / p);
    const double b = store(Extended{m} + kRoundingBias);
    value = store(Extended{round_half_up(b)} * p);
  }
  return negative ? -value : value;
}

double power(double base, double exponent) {
  // The calculators' two exponents give the correctly rounded root, so that
  // no processor or library changes a last bit; pow's rules for the special
  // bases are written out for them.
  if (exponent == 0.5 || exponent == 0.25) {
    if (std::isnan(base)) return base + base;  // the NaN itself, quieted
    if (base == 0) return 0.0;                 // either zero gives +0
    if (std::isinf(base)) return INFINITY;     // -inf too: the root of +inf
    if (base < 0) return default_nan();
    return exponent == 0.5 ? detail::square_root(base) : detail::fourth_root(base);
  }
  const double result = std::pow(base, exponent);
  // pow's own invalid result may carry either sign; the system knows one NaN.
  if (std::isnan(result) && !std::isnan(base) && !std::isnan(exponent)) return default_nan();
  return result;
}

// The difference is an extended intermediate that is never stored; for b = 0
// it is a itself. The tolerance is the double nearest 1e-7.
bool tolerant_less(double a, double b) {
  const PrecisionGuard guard;
  const Extended d = Extended{a} - b;
  return detail::is_nan(d) || d < Extended{-kTolerance};
}

bool tolerant_not_less(double a, double b) {
  const PrecisionGuard guard;
  const Extended d = Extended{a} - b;
  return d >= Extended{-kTolerance};
}

bool tolerant_greater(double a, double b) {
  const PrecisionGuard guard;
  const Extended d = Extended{a} - b;
  return d > Extended{kTolerance};
}

}  // namespace calc
