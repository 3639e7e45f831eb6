// Numeric text rules shared by both calculators.
//
// Texts are GBK byte strings without NUL bytes. Every operation is a pure
// function. Arithmetic follows one model: each operation works on an extended
// intermediate with a 64-bit significand (x87 long double, or MPFR where there
// is no x87) and is rounded to double where a value is stored; the results are
// the same bits on every processor. The operations set the x87 precision they
// need themselves; callers must otherwise run with the default floating-point
// environment (round to nearest, every exception masked).
#pragma once

#include <string>
#include <string_view>

namespace calc {

// The NaN that every invalid operation produces: sign and quiet bit set, all
// other fraction bits zero (bit pattern FFF8000000000000).
double default_nan();

// Replaces the full-width forms of a GBK text by their ASCII bytes.
//   A3 B1 A3 B2 ("１２")  -> "12"      A1 A1 (ideographic space) -> " "
//   A3 A4 ("￥") -> "$"   A1 AB ("～") -> "~"   A1 EE / A1 EF ("☆★") -> "*"
// Other two-byte characters are copied unchanged; a lead byte (80 or above)
// that ends the text is dropped.
std::string fold_full_width(std::string_view gbk);

// Reads a number the way atof does in the "C" locale, after fold_full_width:
// leading white space, optional sign, digits with at most one point, optional
// exponent (e, E, d or D). The rest of the text is ignored. Gives the nearest
// double; no number gives +0; overflow gives an infinity, underflow a zero of
// the sign. No hexadecimal, no inf or nan words.
//   "12.5" -> 12.5   "１２．５" -> 12.5   "3d2" -> 300   "3e" -> 3   "1,234" -> 1
//   "0x1A" -> 0      "inf" -> 0          "1e999" -> +inf
double text_to_number(std::string_view gbk);

// "%.13g" as the caption texts show it: the value is expanded to 17
// significant digits (rounded to nearest), then cut to 13, raising the 13th
// when the 14th digit is 5 or more. Exponents have three digits.
//   0.1 -> "0.1"   1/3 -> "0.3333333333333"   1e13 -> "1e+013"
//   9999999999999.5 -> "1e+013"   9206899876690.5 -> "9206899876691"
//   0.00001 -> "1e-005"   -0.0 -> "0"
//   +inf -> "1.#INF"   -inf -> "-1.#INF"   default NaN -> "-1.#IND"
//   other quiet NaN -> "1.#QNAN" (signed), signalling NaN -> "1.#SNAN"
std::string number_to_text(double x);

// Brings x to n decimal places (n < 0: to tens, hundreds...), halves away from
// zero, after adding a bias of 1e-12 to the scaled magnitude.
//   (2.675, 2) -> 2.68   (1.005, 2) -> 1.01   (-0.004, 2) -> -0.0
//   (1250, -2) -> 1300   (1e307, 2) -> +inf   (NaN, n) -> the same NaN
double to_decimal_places(double x, int n = 0);

// pow on doubles; any invalid case (a negative finite base with a
// non-integral exponent) gives default_nan(). The exponents 0.5 and 0.25 give
// the correctly rounded square and fourth roots (the library's pow may be one
// unit off in the last place), with pow's special bases: a negative base gives
// default_nan(), either zero +0, either infinity +inf, a NaN that NaN.
//   (1.25, 0.5) -> 1.118033988749895   (0, 0.5) -> 0   (-inf, 0.5) -> +inf
double power(double base, double exponent);

// Comparisons with a tolerance of 1e-7 on the unstored extended difference
// d = a - b. For a NaN d: tolerant_less is true, the others false.
bool tolerant_less(double a, double b);      // d < -1e-7, or d is NaN
bool tolerant_not_less(double a, double b);  // d >= -1e-7
bool tolerant_greater(double a, double b);   // d > 1e-7

}  // namespace calc
