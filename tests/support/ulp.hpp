// The binary80 format in MPFR's terms: the one rounding of an MPFR value to
// the x87 64-bit format (its exponent range and gradual underflow included)
// and the error of a binary80 result in ulps. The accuracy tests, the report
// and kestrix-calc --compare measure with these, so a figure means the same
// wherever it is printed.
#ifndef KESTRIX_TESTS_SUPPORT_ULP_HPP
#define KESTRIX_TESTS_SUPPORT_ULP_HPP

#include <mpfr.h>

namespace kestrix_test {

// The precision of exact values: far beyond the 64 bits of the format, so
// that an error figure is that of the exact value.
constexpr mpfr_prec_t working_precision = 256;

// binary80 in MPFR's convention (x = m 2^e, m in [0.5, 1)): LDBL_TRUE_MIN is
// 0.5 * 2^-16444 and LDBL_MAX < 2^16384.
constexpr mpfr_exp_t binary80_emin = -16444;
constexpr mpfr_exp_t binary80_emax = 16384;

// Correctly rounded binary80 value of a high-precision number.
long double round_to_binary80(mpfr_srcptr exact);

// Error of a binary80 result against an exact value, in units of the last
// place of the exact value: 2^(k - 63) for 2^k <= |exact| < 2^(k + 1), and
// 2^-16445 (the subnormal spacing) for exact values below 2^-16381 and zero.
// Infinities: 0 when the computed infinity is what rounding the exact value
// gives, else +inf. NaNs: 0 when both are NaN, else +inf.
double ulp_error(long double computed, mpfr_srcptr exact);

}  // namespace kestrix_test

#endif
