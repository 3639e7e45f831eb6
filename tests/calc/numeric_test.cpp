#include "calc/numeric.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "test_support/gbk.h"

namespace calc {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The indefinite quiet NaN, written out so that no case expects default_nan()'s own result.
const double kIndefinite = std::bit_cast<double>(0xFFF8000000000000ULL);

std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// Compares doubles bit for bit, so the sign of zero and the NaN pattern count.
#define EXPECT_SAME_DOUBLE(expected, actual) \
  EXPECT_EQ(bits(expected), bits(actual)) << "expected " << (expected) << ", got " << (actual)

TEST(DefaultNan, HasTheIndefinitePattern) {
  EXPECT_EQ(bits(default_nan()), 0xFFF8000000000000ULL);
#if defined(__i386__) || defined(__x86_64__)
  // x87 produces the same value for an invalid operation.
  volatile long double zero = 0;
  EXPECT_EQ(bits(static_cast<double>(zero / zero)), 0xFFF8000000000000ULL);
#endif
  // So does the arithmetic of the calculators, on every backend (infinity /
  // infinity in the scaling step).
  EXPECT_EQ(bits(to_decimal_places(kInf, -400)), 0xFFF8000000000000ULL);
}

// ---- fold_full_width -------------------------------------------------------

struct FoldCase {
  const char* rule;
  std::string in;
  std::string out;
};

class FoldTest : public testing::TestWithParam<FoldCase> {};

TEST_P(FoldTest, Folds) {
  EXPECT_EQ(fold_full_width(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FoldTest,
    testing::Values(FoldCase{"ascii_copied", "12.5 abc", "12.5 abc"},
                    FoldCase{"full_width_digits_and_point", gbk("１２．５"), "12.5"},
                    FoldCase{"full_width_sign_and_letters", gbk("－＋ｅＥ"), "-+eE"},
                    FoldCase{"whole_A3_row_ends", "\xA3\xA1\xA3\xFE", "!~"},
                    FoldCase{"yen_becomes_dollar", gbk("￥"), "$"},
                    FoldCase{"ideographic_space", gbk("　"), " "},
                    FoldCase{"wave_dash", gbk("～"), "~"}, FoldCase{"stars", gbk("☆★"), "**"},
                    FoldCase{"other_dollar_kept", gbk("＄"), gbk("＄")},
                    FoldCase{"chinese_kept", gbk("吴8"), gbk("吴") + "8"},
                    FoldCase{"lone_lead_byte_dropped", "7\xA3", "7"},
                    FoldCase{"lead_byte_takes_ascii_trail",
                             "\xA3"
                             "12",
                             "\xA3"
                             "12"},
                    FoldCase{"A3_A0_not_folded", "\xA3\xA0", "\xA3\xA0"},
                    FoldCase{"A3_FF_not_folded", "\xA3\xFF", "\xA3\xFF"}),
    [](const auto& info) { return std::string(info.param.rule); });

// ---- text_to_number --------------------------------------------------------

struct TextCase {
  const char* rule;
  std::string text;
  double value;
};

class TextToNumberTest : public testing::TestWithParam<TextCase> {};

TEST_P(TextToNumberTest, Reads) {
  EXPECT_SAME_DOUBLE(GetParam().value, text_to_number(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextToNumberTest,
    testing::Values(
        TextCase{"empty", "", 0.0}, TextCase{"plain", "12.5", 12.5},
        TextCase{"full_width", gbk("１２．５"), 12.5},
        TextCase{"full_width_minus", gbk("－３"), -3},
        TextCase{"ideographic_space_first", gbk("　8"), 8},
        TextCase{"space_and_plus", " +7.25", 7.25},
        TextCase{"chinese_after", "12.5" + gbk("元"), 12.5},
        TextCase{"no_thousands_separator", "1,234", 1}, TextCase{"exponent_e", "3e2", 300},
        TextCase{"exponent_d", "3d2", 300}, TextCase{"exponent_D_signed", "3D-2", 0.03},
        TextCase{"letter_without_digits", "3e", 3},
        TextCase{"letter_sign_without_digits", "3e+", 3}, TextCase{"leading_point", ".5", 0.5},
        TextCase{"trailing_point", "5.", 5}, TextCase{"point_alone", ".", 0.0},
        TextCase{"sign_alone", "-", 0.0}, TextCase{"word", "abc", 0.0},
        TextCase{"no_hexadecimal", "0x1A", 0.0}, TextCase{"no_inf_word", "inf", 0.0},
        TextCase{"no_nan_word", "nan", 0.0}, TextCase{"overflow", "1e999", kInf},
        TextCase{"negative_overflow", "-1e999", -kInf}, TextCase{"underflow", "1e-999", 0.0},
        TextCase{"negative_underflow", "-1e-999", -0.0}, TextCase{"negative_zero", "-0", -0.0},
        TextCase{"all_white_space_kinds", "\t\n\v\f\r 4", 4},
        TextCase{"second_point_ends", "1.2.3", 1.2}, TextCase{"nearest_double", "0.1", 0.1},
        TextCase{"huge_exponent_digits", "1e99999999999999999999999999", kInf},
        TextCase{"zero_with_huge_exponent", "0e99999999999999999999999999", 0.0},
        TextCase{"subnormal", "4.9406564584124654e-324", 4.9406564584124654e-324}),
    [](const auto& info) { return std::string(info.param.rule); });

TEST(TextToNumber, ThousandsOfDigitsRoundToNearest) {
  // 1 followed by 5000 zeros and a final 1, scaled down by 5001 places: the
  // value lies just above 1, far closer to 1 than to the next double.
  std::string text = "1" + std::string(5000, '0') + "1e-5001";
  EXPECT_SAME_DOUBLE(1.0, text_to_number(text));
  // A decimal exactly halfway between 1 and the next double, plus a tail
  // 3000 digits out: the tail decides, so it rounds up.
  std::string half =
      "1.00000000000000011102230246251565404236316680908203125" + std::string(3000, '0') + "1";
  EXPECT_SAME_DOUBLE(std::nextafter(1.0, 2.0), text_to_number(half));
}

// Puts a locale with a decimal comma in force for LC_NUMERIC.
void use_decimal_comma_locale() {
#ifdef _WIN32
  ASSERT_NE(setlocale(LC_NUMERIC, "German_Germany.1252"), nullptr);
#else
  // Compiled into a private folder so the test needs no system-wide locale.
  const std::string dir = testing::TempDir() + "xhy_locales";
  const std::string make = "mkdir -p '" + dir + "' && localedef -c -i de_DE -f UTF-8 '" + dir +
                           "/de_DE.UTF-8' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << "localedef could not build de_DE.UTF-8";
  setenv("LOCPATH", dir.c_str(), 1);
  ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
#endif
}

TEST(TextToNumber, IgnoresTheProcessLocale) {
  // The window's toolkit sets the process locale from the environment; one
  // with a decimal comma must not change how a point is read.
  use_decimal_comma_locale();
  if (HasFatalFailure()) return;
  ASSERT_EQ(std::strtod("0,5", nullptr), 0.5);  // the locale is really in force
  EXPECT_SAME_DOUBLE(12.5, text_to_number("12.5"));
  EXPECT_SAME_DOUBLE(12.0, text_to_number("12,5"));
  // Beyond the double range: read by the C-locale strtod, where the
  // process's strtod would stop at the point and give 1.
  EXPECT_SAME_DOUBLE(kInf, text_to_number("1.5e400"));
  EXPECT_SAME_DOUBLE(0.0, text_to_number("1.5e-400"));
  setlocale(LC_NUMERIC, "C");
#ifndef _WIN32
  unsetenv("LOCPATH");
#endif
}

// ---- number_to_text --------------------------------------------------------

struct ToTextCase {
  const char* rule;
  double value;
  const char* text;
};

class NumberToTextTest : public testing::TestWithParam<ToTextCase> {};

TEST_P(NumberToTextTest, Writes) {
  EXPECT_EQ(number_to_text(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberToTextTest,
    testing::Values(
        ToTextCase{"zero", 0.0, "0"}, ToTextCase{"negative_zero", -0.0, "0"},
        ToTextCase{"tenth", 0.1, "0.1"}, ToTextCase{"third", 1.0 / 3, "0.3333333333333"},
        ToTextCase{"two_thirds", 2.0 / 3, "0.6666666666667"}, ToTextCase{"hundred", 100, "100"},
        ToTextCase{"thirteen_nines", 9999999999999, "9999999999999"},
        ToTextCase{"ten_to_13", 1e13, "1e+013"},
        ToTextCase{"carry_out_of_first_digit", 9999999999999.5, "1e+013"},
        ToTextCase{"fifteen_digits", 123456789012345, "1.234567890123e+014"},
        ToTextCase{"ten_thousandth", 0.0001, "0.0001"},
        ToTextCase{"hundred_thousandth", 0.00001, "1e-005"},
        ToTextCase{"negative_small", -0.000123456789012345, "-0.0001234567890123"},
        ToTextCase{"exact_half_at_14th_digit", 9206899876690.5, "9206899876691"},
        ToTextCase{"17_digit_expansion_decides", 2.9914031323045e-05, "2.991403132305e-005"},
        ToTextCase{"infinity", kInf, "1.#INF"}, ToTextCase{"negative_infinity", -kInf, "-1.#INF"},
        ToTextCase{"default_nan", std::bit_cast<double>(0xFFF8000000000000ULL), "-1.#IND"},
        ToTextCase{"positive_quiet_nan", std::bit_cast<double>(0x7FF8000000000000ULL), "1.#QNAN"},
        ToTextCase{"quiet_nan_with_payload", std::bit_cast<double>(0xFFF8000000000001ULL),
                   "-1.#QNAN"},
        ToTextCase{"signalling_nan", std::bit_cast<double>(0x7FF0000000000001ULL), "1.#SNAN"},
        ToTextCase{"largest", 1.7976931348623157e308, "1.797693134862e+308"},
        ToTextCase{"smallest_subnormal", 4.9406564584124654e-324, "4.940656458412e-324"},
        ToTextCase{"exponent_form_trailing_zeros", 1.5e20, "1.5e+020"},
        ToTextCase{"negative_integer", -10.53, "-10.53"},
        ToTextCase{"positional_twelve", 123456789012.5, "123456789012.5"},
        ToTextCase{"round_into_positional", 0.99999999999999, "1"}),
    [](const auto& info) { return std::string(info.param.rule); });

TEST(NumberToText, DiffersFromExactRoundingWhereTheCutDigitsDecide) {
  // "%.13g" rounding from the exact value would give ...6690 and ...3045e-05;
  // the 17-digit expansion first makes both round up.
  char exact[64];
  snprintf(exact, sizeof exact, "%.13g", 9206899876690.5);
  EXPECT_STREQ(exact, "9206899876690");
  EXPECT_EQ(number_to_text(9206899876690.5), "9206899876691");
}

// ---- to_decimal_places -----------------------------------------------------

struct PlacesCase {
  const char* rule;
  double x;
  int n;
  double value;
  const char* text;
};

class ToDecimalPlacesTest : public testing::TestWithParam<PlacesCase> {};

TEST_P(ToDecimalPlacesTest, Rounds) {
  const double v = to_decimal_places(GetParam().x, GetParam().n);
  EXPECT_SAME_DOUBLE(GetParam().value, v);
  EXPECT_EQ(number_to_text(v), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ToDecimalPlacesTest,
    testing::Values(PlacesCase{"bias_lifts_representation_error", 2.675, 2, 2.68, "2.68"},
                    PlacesCase{"negative_mirrors", -2.675, 2, -2.68, "-2.68"},
                    PlacesCase{"exact_half_away_from_zero", 0.125, 2, 0.13, "0.13"},
                    PlacesCase{"one_point_005", 1.005, 2, 1.01, "1.01"},
                    PlacesCase{"just_below_half", 1.0049999999999, 2, 1, "1"},
                    PlacesCase{"small_to_zero", 0.004, 2, 0.0, "0"},
                    PlacesCase{"small_negative_to_negative_zero", -0.004, 2, -0.0, "0"},
                    PlacesCase{"three_places", 0.0005, 3, 0.001, "0.001"},
                    PlacesCase{"two_thirds_of_five", 1.6666666666666665, 3, 1.667, "1.667"},
                    PlacesCase{"no_places", 2.5, 0, 3, "3"},
                    PlacesCase{"no_places_negative", -2.5, 0, -3, "-3"},
                    PlacesCase{"hundreds_up", 1250, -2, 1300, "1300"},
                    PlacesCase{"hundreds_down", 1249, -2, 1200, "1200"},
                    PlacesCase{"large_in_range", 1e306, 2, 1e306, "1e+306"},
                    PlacesCase{"scaled_value_overflows", 1e307, 2, kInf, "1.#INF"},
                    PlacesCase{"infinity_stays", -kInf, 2, -kInf, "-1.#INF"},
                    PlacesCase{"negative_zero_stays", -0.0, 2, -0.0, "0"},
                    PlacesCase{"default_nan_stays", std::bit_cast<double>(0xFFF8000000000000ULL), 2,
                               std::bit_cast<double>(0xFFF8000000000000ULL), "-1.#IND"}),
    [](const auto& info) { return std::string(info.param.rule); });

TEST(ToDecimalPlaces, PlacesBeyondTheDoubleRangeFollowTheSameSteps) {
  // 10^n is then infinite: the scaled value is infinite (or 0) and the final
  // division (or product) is invalid. No n may overflow on the way.
  for (int n : {400, -400, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    EXPECT_SAME_DOUBLE(kIndefinite, to_decimal_places(0.1, n)) << n;
  }
}

// ---- power -----------------------------------------------------------------

TEST(Power, SpecialBases) {
  EXPECT_SAME_DOUBLE(kIndefinite, power(-1.25, 0.5));
  EXPECT_SAME_DOUBLE(kIndefinite, power(-1.0, 0.25));
  EXPECT_SAME_DOUBLE(0.0, power(0.0, 0.5));
  EXPECT_SAME_DOUBLE(0.0, power(-0.0, 0.5));
  EXPECT_SAME_DOUBLE(kInf, power(kInf, 0.25));
  EXPECT_SAME_DOUBLE(kInf, power(-kInf, 0.5));
  EXPECT_SAME_DOUBLE(1.118033988749895, power(1.25, 0.5));
  EXPECT_SAME_DOUBLE(kIndefinite, power(kIndefinite, 0.5));
}

// ---- tolerant comparisons --------------------------------------------------

struct CompareCase {
  const char* rule;
  double a, b;
  bool less, not_less, greater;
};

class TolerantTest : public testing::TestWithParam<CompareCase> {};

TEST_P(TolerantTest, Compares) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(tolerant_less(c.a, c.b), c.less);
  EXPECT_EQ(tolerant_not_less(c.a, c.b), c.not_less);
  EXPECT_EQ(tolerant_greater(c.a, c.b), c.greater);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TolerantTest,
    testing::Values(CompareCase{"within_tolerance_below", 2.99999995, 3, false, true, false},
                    CompareCase{"beyond_tolerance_below", 2.9999998, 3, true, false, false},
                    CompareCase{"one_tolerance_below_one", 0.9999999, 1, false, true, false},
                    CompareCase{"within_tolerance_above", 20.00000005, 20, false, true, false},
                    CompareCase{"beyond_tolerance_above", 20.0000002, 20, false, true, true},
                    CompareCase{"tolerance_itself_not_greater", 1e-7, 0, false, true, false},
                    CompareCase{"nan_less_only", std::bit_cast<double>(0xFFF8000000000000ULL), 3,
                                true, false, false},
                    CompareCase{"infinity", kInf, 20, false, true, true},
                    CompareCase{"negative_infinity", -kInf, 0, true, false, false}),
    [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
}  // namespace calc
