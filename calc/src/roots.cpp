#include "roots.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace calc::detail {
namespace {

// A positive finite double as an integer and a power of two: x = m * 2^e.
struct Scaled {
  std::uint64_t m;
  int e;
};

Scaled scaled(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto field = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFULL;
  if (field == 0) return {fraction, -1074};
  return {fraction | 0x0010000000000000ULL, field - 1075};
}

// Unsigned integers of 256 bits in 64-bit words, the lowest first: enough for
// the fourth power of a 55-bit integer.
struct Wide {
  std::uint64_t w[4] = {0, 0, 0, 0};
};

Wide wide(std::uint64_t v) {
  Wide r;
  r.w[0] = v;
  return r;
}

// The low 256 bits of a * b.
Wide multiply(const Wide& a, const Wide& b) {
  Wide r;
  for (int i = 0; i < 4; ++i) {
    unsigned __int128 carry = 0;
    for (int j = 0; i + j < 4; ++j) {
      const unsigned __int128 t =
          static_cast<unsigned __int128>(a.w[i]) * b.w[j] + r.w[i + j] + carry;
      r.w[i + j] = static_cast<std::uint64_t>(t);
      carry = t >> 64;
    }
  }
  return r;
}

int bit_width(const Wide& v) {
  for (int i = 3; i >= 0; --i) {
    if (v.w[i] != 0) return 64 * i + std::bit_width(v.w[i]);
  }
  return 0;
}

// v * 2^places; the caller makes sure that it fits.
Wide shifted(const Wide& v, int places) {
  Wide r;
  const int words = places / 64;
  const int bits = places % 64;
  for (int i = 3; i >= words; --i) {
    std::uint64_t word = v.w[i - words] << bits;
    if (bits != 0 && i - words > 0) word |= v.w[i - words - 1] >> (64 - bits);
    r.w[i] = word;
  }
  return r;
}

int compare(const Wide& a, const Wide& b) {
  for (int i = 3; i >= 0; --i) {
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  }
  return 0;
}

// The sign of a * 2^ea - b * 2^eb, for nonzero a and b.
int compare_scaled(const Wide& a, int ea, const Wide& b, int eb) {
  if (ea < eb) return -compare_scaled(b, eb, a, ea);
  const int places = ea - eb;
  // a * 2^places >= 2^(width(a) - 1 + places), which exceeds b as soon as
  // that exponent reaches b's width; else the shifted a fits where b does.
  if (bit_width(a) + places > bit_width(b)) return 1;
  return compare(shifted(a, places), b);
}

// The sign of x - ((a + b) / 2)^4 for positive finite x and neighbours a < b.
int compare_with_midpoint(double x, double a, double b) {
  const Scaled sa = scaled(a);
  const Scaled sb = scaled(b);
  // Across a binade boundary b has twice a's spacing: sum on the finer one.
  const int e = sa.e < sb.e ? sa.e : sb.e;
  const std::uint64_t m = (sa.m << (sa.e - e)) + (sb.m << (sb.e - e));  // below 2^55
  const Wide square = multiply(wide(m), wide(m));
  const Wide fourth = multiply(square, square);  // below 2^220
  const Scaled sx = scaled(x);
  return compare_scaled(wide(sx.m), sx.e, fourth, 4 * (e - 1));
}

}  // namespace

double square_root(double x) {
  return std::sqrt(x);  // IEEE square roots are correctly rounded on every processor
}

double fourth_root(double x) {
  // sqrt(sqrt(x)) rounds twice and lies within one unit in the last place of
  // the root; the midpoints beside it, raised to the fourth power exactly,
  // tell which double is nearest. (x never equals such a power: the fourth
  // power of a 54-bit odd integer has more than 53 significant bits.)
  double r = std::sqrt(std::sqrt(x));
  for (;;) {
    const double below = std::nextafter(r, 0.0);
    const double above = std::nextafter(r, INFINITY);
    if (compare_with_midpoint(x, below, r) < 0) {
      r = below;
    } else if (compare_with_midpoint(x, r, above) > 0) {
      r = above;
    } else {
      return r;
    }
  }
}

}  // namespace calc::detail
