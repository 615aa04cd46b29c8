#include "functions.hpp"

#include <kestrix/math.h>

namespace kestrix_calc {
namespace {
long long lround_(long double x) { return kestrix_lroundl(x); }
long long llround_(long double x) { return kestrix_llroundl(x); }
}  // namespace

// Alphabetical; one row per live entry point. The notes say what docs/functions.json
// says of each function's reports (EDOM for its briefs; ERANGE for its briefs): a test
// compares them.
const function_info functions[] = {
    {"acosh", 1, result_kind::floating, kestrix_acoshl, nullptr, nullptr, "EDOM for x < 1, NaN; ERANGE for +inf"},
    {"asinh", 1, result_kind::floating, kestrix_asinhl, nullptr, nullptr, "EDOM for NaN; ERANGE for +-inf, subnormal x"},
    {"atanh", 1, result_kind::floating, kestrix_atanhl, nullptr, nullptr, "EDOM for |x| > 1, NaN; ERANGE for x = +-1, subnormal x"},
    {"cbrt", 1, result_kind::floating, kestrix_cbrtl, nullptr, nullptr, "EDOM for NaN"},
    {"copysign", 2, result_kind::floating, nullptr, kestrix_copysignl, nullptr, "never sets errno"},
    {"erf", 1, result_kind::floating, kestrix_erfl, nullptr, nullptr, "ERANGE for a subnormal result"},
    {"erfc", 1, result_kind::floating, kestrix_erfcl, nullptr, nullptr, "ERANGE for a subnormal result"},
    {"expm1", 1, result_kind::floating, kestrix_expm1l, nullptr, nullptr, "ERANGE for x > 11356.52 (+inf), subnormal x"},
    {"fmax", 2, result_kind::floating, nullptr, kestrix_fmaxl, nullptr, "never sets errno"},
    {"fmin", 2, result_kind::floating, nullptr, kestrix_fminl, nullptr, "never sets errno"},
    {"hypot", 2, result_kind::floating, nullptr, kestrix_hypotl, nullptr, "ERANGE for an infinite argument, an overflowing result"},
    {"lgamma", 1, result_kind::floating, kestrix_lgammal, nullptr, nullptr, "EDOM for x = +-0, a negative integer, -inf; ERANGE for +inf, x > 1.05e4928"},
    {"llround", 1, result_kind::integer, nullptr, nullptr, llround_, "ERANGE for x >= 2^63 - 0.5, +inf, x < -2^63 - 0.5, -inf, NaN"},
    {"log1p", 1, result_kind::floating, kestrix_log1pl, nullptr, nullptr, "EDOM for x < -1; ERANGE for x = -1"},
    {"lround", 1, result_kind::integer, nullptr, nullptr, lround_, "ERANGE for x >= 2^63 - 0.5, +inf, x < -2^63 - 0.5, -inf, NaN"},
    {"nextafter", 2, result_kind::floating, nullptr, kestrix_nextafterl, nullptr, "EDOM for a NaN argument; ERANGE for a step beyond +-LDBL_MAX"},
    {"nexttoward", 2, result_kind::floating, nullptr, kestrix_nexttowardl, nullptr, "EDOM for a NaN argument; ERANGE for a step beyond +-LDBL_MAX"},
    {"round", 1, result_kind::floating, kestrix_roundl, nullptr, nullptr, "ERANGE for +inf, -inf, NaN"},
    {"tgamma", 1, result_kind::floating, kestrix_tgammal, nullptr, nullptr, "EDOM for x = +-0, a negative integer, -inf; ERANGE for +inf, x > 1755.548, 0 < x < 1/LDBL_MAX, -1/LDBL_MAX < x < 0, x <= -20 where it underflows, a subnormal result"},
    {"trunc", 1, result_kind::floating, kestrix_truncl, nullptr, nullptr, "ERANGE for +inf, -inf, NaN"},
};
const std::size_t function_count = sizeof(functions) / sizeof(functions[0]);

}  // namespace kestrix_calc
