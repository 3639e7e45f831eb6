// Correctly rounded square and fourth roots of doubles, the same on every
// processor and library (pow's last bit is the library's own).
#pragma once

namespace calc::detail {

// The double nearest the square root of x, for a positive finite x.
double square_root(double x);

// The double nearest the fourth root of x, for a positive finite x.
double fourth_root(double x);

}  // namespace calc::detail
