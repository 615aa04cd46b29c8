// One evaluation of a function: the library's result and, for --compare, the
// platform's and the exact value, each with its error in ulps.
#ifndef KESTRIX_TOOLS_CALC_COMPARE_HPP
#define KESTRIX_TOOLS_CALC_COMPARE_HPP

#include "functions.hpp"

namespace kestrix_calc {

// A result as one side gave it, with errno after the call (0: unchanged).
// An integer result is shown as the integer; value holds it converted.
struct outcome {
  bool present = false;  // the platform has no gammasgnl
  bool integer = false;
  long double value = 0;
  long long integer_value = 0;
  int err = 0;
  // The error against the exact value: in ulps of the exact value (the
  // accuracy tests' measure), for integers in units; +inf for a NaN, an
  // infinity or an integer where the exact value is none of these; NaN where
  // there is no figure (the exact value of an integer function that is no
  // long long).
  double ulps = 0;
};

outcome evaluate(const function_info& f, const implementation& side, long double x, long double y);

struct comparison {
  outcome library, platform, exact;
};

// The three sides at (x, y). The exact value is MPFR's: the function rounded
// once to the 64-bit format with its exponent range and subnormals, and the
// errors are measured against its value at 256 bits.
comparison compare(const function_info& f, long double x, long double y);

}  // namespace kestrix_calc

#endif
