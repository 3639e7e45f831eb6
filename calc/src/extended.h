// The arithmetic model of the calculators: each operation works on an
// extended intermediate with a 64-bit significand (x87 long double, checked
// by the build) and is rounded to double where the calculation stores it.
// A step of one operation therefore rounds twice, to 64 and then to 53 bits.
#pragma once

namespace calc::detail {

using Extended = long double;

inline double store(Extended v) {
  return static_cast<double>(v);
}

}  // namespace calc::detail
