#include "calc/numeric.h"
// Implementation in progress.
namespace calc {
double default_nan() { return -__builtin_nan(""); }
std::string fold_full_width(std::string_view gbk) { return std::string(gbk); }
double text_to_number(std::string_view) { return 0; }
std::string number_to_text(double) { return "0"; }
double to_decimal_places(double x, int) { return x; }
double power(double, double) { return 0; }
bool tolerant_less(double a, double b) { return a < b; }
bool tolerant_not_less(double a, double b) { return a >= b; }
bool tolerant_greater(double a, double b) { return a > b; }
}  // namespace calc
