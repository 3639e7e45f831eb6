// The MPFR backend of the extended arithmetic against MPFR's own conversions
// (mpfr_set_d and mpfr_get_d around one operation at 64 bits) and, on x86,
// against x87 itself, bit for bit: single operations and the chained steps,
// over random operands and over built double-rounding ties, where a result
// rounded to 64 bits lies exactly halfway between two doubles (normal and
// subnormal, and at the edge of overflow).
#if defined(__i386__) || defined(__x86_64__)
#define XHY_CALC_WITH_X87 1
#endif
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "extended.h"

namespace calc::detail {
namespace {

enum class Op { kAdd, kSub, kMul, kDiv };
constexpr Op kOps[] = {Op::kAdd, Op::kSub, Op::kMul, Op::kDiv};
constexpr char kOpSigns[] = "+-*/";

std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

template <typename E>
E apply(Op op, const E& a, const E& b) {
  switch (op) {
    case Op::kAdd:
      return a + b;
    case Op::kSub:
      return a - b;
    case Op::kMul:
      return a * b;
    case Op::kDiv:
      break;
  }
  return a / b;
}

double via_backend(Op op, double a, double b) {
  return mpfr::store(apply(op, mpfr::Extended(a), mpfr::Extended(b)));
}
double via_backend(Op op, double a, double b, double c) {  // a chained step: (a op b) op c
  return mpfr::store(apply(op, apply(op, mpfr::Extended(a), mpfr::Extended(b)), mpfr::Extended(c)));
}

#ifdef XHY_CALC_WITH_X87
double via_x87(Op op, double a, double b) {
  return x87::store(apply<long double>(op, a, b));
}
double via_x87(Op op, double a, double b, double c) {
  return x87::store(apply<long double>(op, apply<long double>(op, a, b), c));
}
#endif

// The model written with MPFR's documented conversions: 64-bit operations,
// rounded to double by mpfr_get_d. Its NaNs carry no pattern: an invalid
// result is the default NaN, a NaN operand comes back quieted.
class Reference {
 public:
  Reference() {
    for (mpfr_ptr v : {x_, y_, z_}) mpfr_init2(v, 64);
  }
  ~Reference() {
    for (mpfr_ptr v : {x_, y_, z_}) mpfr_clear(v);
  }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;

  double operator()(Op op, double a, double b) {
    mpfr_set_d(x_, a, MPFR_RNDN);
    mpfr_set_d(y_, b, MPFR_RNDN);
    run(op, z_, x_, y_);
    return result({a, b});
  }
  double operator()(Op op, double a, double b, double c) {
    mpfr_set_d(x_, a, MPFR_RNDN);
    mpfr_set_d(y_, b, MPFR_RNDN);
    run(op, z_, x_, y_);
    mpfr_set_d(y_, c, MPFR_RNDN);
    run(op, z_, z_, y_);
    return result({a, b, c});
  }

 private:
  static void run(Op op, mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) {
    switch (op) {
      case Op::kAdd:
        mpfr_add(r, a, b, MPFR_RNDN);
        return;
      case Op::kSub:
        mpfr_sub(r, a, b, MPFR_RNDN);
        return;
      case Op::kMul:
        mpfr_mul(r, a, b, MPFR_RNDN);
        return;
      case Op::kDiv:
        mpfr_div(r, a, b, MPFR_RNDN);
        return;
    }
  }
  double result(std::initializer_list<double> operands) {
    if (!mpfr_nan_p(z_)) return mpfr_get_d(z_, MPFR_RNDN);
    for (double v : operands) {
      if (std::isnan(v)) return std::bit_cast<double>(bits(v) | kQuietBit);
    }
    return std::bit_cast<double>(kDefaultNanBits);
  }
  mpfr_t x_, y_, z_;
};

struct Case {
  Op op;
  double a, b;
};

std::uint64_t splitmix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double scaled(std::uint64_t m, int e) {
  return std::ldexp(static_cast<double>(m), e);  // m below 2^53: exact
}

// Products (2^52 + alpha)(2^52 + beta) 2^s whose top p bits are stored and
// whose 64-bit rounding is the midpoint after them: the exact product is
// 2^104 + 2^m +- alpha * |beta| with m = 104 - p and the last term below
// 2^40, half a unit of the 64-bit rounding (or exactly that: a tie there too).
// p = 53 stores a normal double, p below 53 a subnormal one.
void product_ties(std::vector<Case>& cases, std::uint64_t& state) {
  for (int p = 12; p <= 53; ++p) {
    const int scale = p == 53 ? -104 - static_cast<int>(splitmix(state) % 1000) : -1179 + p;
    for (int variant = 0; variant < 40; ++variant) {
      std::uint64_t alpha, beta;
      bool below = variant % 2 == 1;  // the exact product lies below the midpoint
      if (p == 53) {                  // the midpoint bit 51 comes from alpha * beta = 2^51 + small
        alpha = std::uint64_t{1} << 26;
        beta = (std::uint64_t{1} << 25) + 1 + splitmix(state) % (std::uint64_t{1} << 14);
        if (variant == 0) beta = (std::uint64_t{1} << 25) + (std::uint64_t{1} << 14);  // 64-bit tie
        below = false;
      } else {
        const std::uint64_t gap = std::uint64_t{1} << (52 - p);  // 2^m / 2^52
        std::uint64_t d = 1 + splitmix(state) % 7;
        if (d * gap >= (std::uint64_t{1} << 40)) d = 1;
        alpha = below ? gap + d : d;
        beta = below ? d : gap - d;
      }
      const std::uint64_t a = (std::uint64_t{1} << 52) + alpha;
      const std::uint64_t b =
          below ? (std::uint64_t{1} << 52) - beta : (std::uint64_t{1} << 52) + beta;
      const int ea = -600 + static_cast<int>(splitmix(state) % 100);
      const double x = scaled(a, ea) * ((variant & 2) ? -1 : 1);
      const double y = scaled(b, scale - ea);
      cases.push_back({Op::kMul, x, y});
    }
  }
}

// Sums a + b where a = m 2^e and b is half a unit of a's last place, 2^(e-1),
// nudged by 2^-k of itself up or down: the 64-bit sum is the midpoint for k
// beyond 10. At the largest double the tie decides between it and infinity.
void sum_ties(std::vector<Case>& cases, std::uint64_t& state) {
  for (int k = 1; k <= 52; ++k) {
    const int lowest = -1073 + k;  // the nudge 2^(e-1-k) is still a double
    for (int variant = 0; variant < 8; ++variant) {
      const int e = variant < 2 ? 971 : lowest + static_cast<int>(splitmix(state) % (971 - lowest));
      const std::uint64_t m = variant < 2 ? (std::uint64_t{1} << 53) - 1
                                          : (std::uint64_t{1} << 52) | (splitmix(state) >> 12);
      const double a = scaled(m, e);
      const double half = std::ldexp(1.0, e - 1);
      const double nudge = std::ldexp(1.0, e - 1 - k);
      const double b = variant % 2 ? half + nudge : half - nudge;
      cases.push_back({Op::kAdd, a, b});
      cases.push_back({Op::kSub, -a, b});
    }
  }
}

double random_double(std::uint64_t& state) {
  switch (splitmix(state) % 4) {
    case 0:  // any pattern, NaNs and infinities included
      return std::bit_cast<double>(splitmix(state));
    case 1:  // near 1
      return std::bit_cast<double>(0x3FF0000000000000ULL ^ (splitmix(state) >> 12));
    case 2:  // subnormal or near the smallest normal
      return std::bit_cast<double>(splitmix(state) >> (11 + splitmix(state) % 4));
    default:  // a price as the calculators meet it
      return static_cast<double>(splitmix(state) % 10000000) / 100;
  }
}

std::string describe(Op op, double a, double b) {
  char text[160];
  std::snprintf(text, sizeof text, "%a %c %a", a, kOpSigns[static_cast<int>(op)], b);
  return text;
}

class BackendTest : public testing::Test {
 protected:
  // Checks one operation; reports the first few differences in full.
  void check(Op op, double a, double b) {
    const double got = via_backend(op, a, b);
    if (!(std::isnan(a) && std::isnan(b))) expect_same(got, reference_(op, a, b), "MPFR", op, a, b);
#ifdef XHY_CALC_WITH_X87
    expect_same(got, via_x87(op, a, b), "x87", op, a, b);
#endif
    ++checked_;
  }
  void expect_same(double got, double want, const char* against, Op op, double a, double b) {
    if (bits(got) == bits(want)) return;
    if (++failures_ <= 5) {
      ADD_FAILURE() << describe(op, a, b) << ": backend " << std::hexfloat << got << " ("
                    << std::hex << bits(got) << "), " << against << " " << want << " ("
                    << bits(want) << ")";
    }
  }

  Reference reference_;
  int failures_ = 0;
  long checked_ = 0;
};

TEST_F(BackendTest, BuiltDoubleRoundingTies) {
  std::uint64_t state = 0x54494553;
  std::vector<Case> cases;
  product_ties(cases, state);
  sum_ties(cases, state);
  for (const Case& c : cases) check(c.op, c.a, c.b);
  EXPECT_EQ(failures_, 0) << "of " << checked_;
}

// The ties are real: rounding once to double would give another result for
// many of them, so the comparisons above decide something.
TEST_F(BackendTest, BuiltTiesDifferFromSingleRounding) {
  std::uint64_t state = 0x54494553;
  std::vector<Case> cases;
  product_ties(cases, state);
  sum_ties(cases, state);
  int differ = 0;
  mpfr_t exact;
  mpfr_init2(exact, 2200);  // any sum or product of two doubles, exactly
  for (const Case& c : cases) {
    mpfr_set_d(exact, c.a, MPFR_RNDN);
    if (c.op == Op::kMul) mpfr_mul_d(exact, exact, c.b, MPFR_RNDN);
    if (c.op == Op::kAdd) mpfr_add_d(exact, exact, c.b, MPFR_RNDN);
    if (c.op == Op::kSub) mpfr_sub_d(exact, exact, c.b, MPFR_RNDN);
    if (c.op == Op::kDiv) continue;
    differ += bits(mpfr_get_d(exact, MPFR_RNDN)) != bits(via_backend(c.op, c.a, c.b));
  }
  mpfr_clear(exact);
  EXPECT_GT(differ, static_cast<int>(cases.size()) / 8) << "of " << cases.size();
}

TEST_F(BackendTest, RandomOperations) {
  std::uint64_t state = 0x52414E44;
  for (int i = 0; i < 300000; ++i) {
    const double a = random_double(state);
    const double b = random_double(state);
    for (Op op : kOps) check(op, a, b);
  }
  EXPECT_EQ(failures_, 0) << "of " << checked_;
}

// The calculators' two chained steps keep the first result at 64 bits and
// its wider exponent: t * F * P may pass the double range in between.
TEST_F(BackendTest, ChainedSteps) {
  std::uint64_t state = 0x43484149;
  for (int i = 0; i < 100000; ++i) {
    double v[3];
    for (double& x : v) x = random_double(state);
    if (i % 3 == 0) v[1] = std::ldexp(v[1], 900);  // beyond the double range in between
    for (Op op : {Op::kMul, Op::kSub}) {
      const double got = via_backend(op, v[0], v[1], v[2]);
      if (std::isnan(v[0]) + std::isnan(v[1]) + std::isnan(v[2]) <= 1) {
        EXPECT_EQ(bits(got), bits(reference_(op, v[0], v[1], v[2])))
            << describe(op, v[0], v[1]) << " then " << v[2];
      }
#ifdef XHY_CALC_WITH_X87
      EXPECT_EQ(bits(got), bits(via_x87(op, v[0], v[1], v[2])))
          << describe(op, v[0], v[1]) << " then " << v[2];
#endif
      if (HasFailure()) return;
    }
  }
}

TEST(BackendNan, InvalidOperationsGiveTheDefaultNan) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Invalid {
    Op op;
    double a, b;
  };
  for (const Invalid& c :
       {Invalid{Op::kDiv, 0.0, 0.0}, Invalid{Op::kDiv, -0.0, 0.0}, Invalid{Op::kSub, kInf, kInf},
        Invalid{Op::kAdd, -kInf, kInf}, Invalid{Op::kMul, kInf, 0.0}, Invalid{Op::kMul, -0.0, kInf},
        Invalid{Op::kDiv, -kInf, kInf}}) {
    EXPECT_EQ(bits(via_backend(c.op, c.a, c.b)), kDefaultNanBits) << describe(c.op, c.a, c.b);
  }
}

TEST(BackendNan, NanOperandPassesThroughQuieted) {
  const double quiet = std::bit_cast<double>(0x7FF8000000001234ULL);
  const double signalling = std::bit_cast<double>(0xFFF0000000000042ULL);
  for (Op op : kOps) {
    EXPECT_EQ(bits(via_backend(op, quiet, 2.5)), 0x7FF8000000001234ULL);
    EXPECT_EQ(bits(via_backend(op, -1.0, signalling)), 0xFFF8000000000042ULL);
    EXPECT_EQ(bits(via_backend(op, 1.0, std::bit_cast<double>(kDefaultNanBits))), kDefaultNanBits);
  }
}

// Two NaN operands: x87 keeps the one with the larger significand, and the
// positive one of two that differ only in sign.
TEST(BackendNan, TwoNanOperandsAsX87ChoosesThem) {
#ifndef XHY_CALC_WITH_X87
  GTEST_SKIP() << "no x87 unit to compare with on this processor";
#else
  constexpr std::uint64_t kNans[] = {
      0x7FF8000000000001ULL, 0xFFF8000000000002ULL, 0x7FF0000000000003ULL, 0xFFF0000000000001ULL,
      0xFFF8000000000001ULL, 0x7FF8000000000002ULL, kDefaultNanBits,       0x7FF8000000000000ULL};
  for (std::uint64_t a : kNans) {
    for (std::uint64_t b : kNans) {
      for (Op op : kOps) {
        const double x = std::bit_cast<double>(a);
        const double y = std::bit_cast<double>(b);
        EXPECT_EQ(bits(via_backend(op, x, y)), bits(via_x87(op, x, y))) << describe(op, x, y);
      }
    }
  }
#endif
}

}  // namespace
}  // namespace calc::detail
