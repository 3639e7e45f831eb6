// power(x, 0.5) and power(x, 0.25) against an exact check made with MPFR: a
// root r is the correctly rounded one when the exact square (fourth power) of
// the midpoints beside r brackets x.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "calc/numeric.h"

namespace calc {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kIndefinite = std::bit_cast<double>(0xFFF8000000000000ULL);

std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// Numbers wide enough that every value below is exact: a midpoint of two
// doubles has at most 55 significant bits, its fourth power at most 220.
class Exact {
 public:
  Exact() { mpfr_init2(v_, 256); }
  ~Exact() { mpfr_clear(v_); }
  Exact(const Exact&) = delete;
  Exact& operator=(const Exact&) = delete;
  mpfr_ptr get() { return v_; }

 private:
  mpfr_t v_;
};

// The sign of x - ((a + b) / 2)^k, exactly.
int compare_with_midpoint_power(double x, double a, double b, int k) {
  Exact m, p;
  mpfr_set_d(m.get(), a, MPFR_RNDN);
  mpfr_add_d(m.get(), m.get(), b, MPFR_RNDN);
  mpfr_div_2ui(m.get(), m.get(), 1, MPFR_RNDN);
  mpfr_pow_ui(p.get(), m.get(), static_cast<unsigned long>(k), MPFR_RNDN);
  return -mpfr_cmp_d(p.get(), x);
}

// r is the double nearest x^(1/k): x lies strictly between the k-th powers of
// the midpoints below and above r (it never equals one).
bool correctly_rounded(double x, double r, int k) {
  if (!(r > 0) || std::isinf(r)) return false;
  const double below = std::nextafter(r, 0.0);
  const double above = std::nextafter(r, kInf);
  return compare_with_midpoint_power(x, below, r, k) > 0 &&
         compare_with_midpoint_power(x, r, above, k) < 0;
}

std::uint64_t splitmix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Positive finite doubles: random patterns over the whole range (subnormals
// included), prices and ratios as the calculators meet them, the ends of the
// range, and exact squares and fourth powers with their neighbours.
std::vector<double> sample() {
  std::vector<double> xs;
  std::uint64_t state = 0x524F4F54;
  for (int i = 0; i < 60000; ++i) {
    const std::uint64_t b = splitmix(state) & 0x7FEFFFFFFFFFFFFFULL;  // finite, positive
    if (b != 0) xs.push_back(std::bit_cast<double>(b));
  }
  for (int i = 0; i < 60000; ++i) {  // ratios of two prices, 0.01 to 10000
    const double l = static_cast<double>(1 + splitmix(state) % 1000000) / 100;
    const double h = static_cast<double>(1 + splitmix(state) % 1000000) / 100;
    xs.push_back(l / h);
  }
  for (std::uint64_t k = 1; k < 20000; k += 7) {
    const double square = static_cast<double>(k * k);
    const double fourth = square * square;  // exact below 2^53
    for (double v : {square, fourth}) {
      xs.push_back(v);
      xs.push_back(std::nextafter(v, 0.0));
      xs.push_back(std::nextafter(v, kInf));
    }
  }
  for (double v : {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                   std::numeric_limits<double>::max(), 1.0, 16.0, 0x1p-1060, 0x1p-1073}) {
    xs.push_back(v);
    if (v > std::numeric_limits<double>::denorm_min()) xs.push_back(std::nextafter(v, 0.0));
    if (v < std::numeric_limits<double>::max()) xs.push_back(std::nextafter(v, kInf));
  }
  return xs;
}

TEST(PowerRoots, SquareAndFourthRootsAreCorrectlyRounded) {
  int wrong_square = 0, wrong_fourth = 0;
  for (double x : sample()) {
    if (!correctly_rounded(x, power(x, 0.5), 2) && ++wrong_square <= 5) {
      ADD_FAILURE() << "square root of " << std::hexfloat << x << ": " << power(x, 0.5);
    }
    if (!correctly_rounded(x, power(x, 0.25), 4) && ++wrong_fourth <= 5) {
      ADD_FAILURE() << "fourth root of " << std::hexfloat << x << ": " << power(x, 0.25);
    }
  }
  EXPECT_EQ(wrong_square, 0);
  EXPECT_EQ(wrong_fourth, 0);
}

// The sample holds fourth roots that two square roots in a row get wrong, so
// the test above would notice a missing correction step.
TEST(PowerRoots, SampleCatchesTwoSquareRootsInARow) {
  int wrong = 0;
  for (double x : sample()) wrong += !correctly_rounded(x, std::sqrt(std::sqrt(x)), 4);
  EXPECT_GT(wrong, 0);
}

struct PowerCase {
  const char* rule;
  double base, exponent, result;
};

class PowerRulesTest : public testing::TestWithParam<PowerCase> {};

TEST_P(PowerRulesTest, Gives) {
  const PowerCase& c = GetParam();
  EXPECT_EQ(bits(power(c.base, c.exponent)), bits(c.result)) << "got " << power(c.base, c.exponent);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PowerRulesTest,
    testing::Values(PowerCase{"fourth_root_of_zero", 0.0, 0.25, 0.0},
                    PowerCase{"fourth_root_of_negative_zero_is_positive", -0.0, 0.25, 0.0},
                    PowerCase{"fourth_root_of_minus_infinity", -kInf, 0.25, kInf},
                    PowerCase{"square_root_of_infinity", kInf, 0.5, kInf},
                    PowerCase{"negative_subnormal_base", -std::numeric_limits<double>::denorm_min(),
                              0.25, kIndefinite},
                    PowerCase{"nan_base_stays", kIndefinite, 0.25, kIndefinite},
                    PowerCase{"exact_fourth_root", 81.0, 0.25, 3.0},
                    PowerCase{"smallest_subnormal", std::numeric_limits<double>::denorm_min(), 0.5,
                              0x1p-537},
                    // other exponents keep pow's rules
                    PowerCase{"cube", -2.0, 3.0, -8.0},
                    PowerCase{"negative_exponent", 4.0, -0.5, 0.5},
                    PowerCase{"negative_base_fraction", -2.0, 0.75, kIndefinite},
                    PowerCase{"nan_to_zero_is_one", kIndefinite, 0.0, 1.0},
                    PowerCase{"one_to_nan_is_one", 1.0, kIndefinite, 1.0}),
    [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
}  // namespace calc
