#include "functions.hpp"

#include <kestrix/math.h>

namespace kestrix_calc {
namespace {
long long lround_(long double x) { return kestrix_lroundl(x); }
long long llround_(long double x) { return kestrix_llroundl(x); }
}  // namespace

// Alphabetical; one row per live entry point.
const function_info functions[] = {
    {"acosh", 1, result_kind::floating, kestrix_acoshl, nullptr, nullptr, "EDOM for x < 1, NaN; ERANGE for +inf"},
    {"asinh", 1, result_kind::floating, kestrix_asinhl, nullptr, nullptr, "EDOM for NaN; ERANGE for +-inf, subnormal x"},
    {"atanh", 1, result_kind::floating, kestrix_atanhl, nullptr, nullptr, "EDOM for |x| > 1, NaN; ERANGE for x = +-1, subnormal x"},
    {"cbrt", 1, result_kind::floating, kestrix_cbrtl, nullptr, nullptr, "EDOM for NaN"},
    {"copysign", 2, result_kind::floating, nullptr, kestrix_copysignl, nullptr, "never sets errno"},
    {"erf", 1, result_kind::floating, kestrix_erfl, nullptr, nullptr, "ERANGE for a nonzero subnormal result"},
    {"erfc", 1, result_kind::floating, kestrix_erfcl, nullptr, nullptr, "ERANGE for a nonzero subnormal result"},
    {"expm1", 1, result_kind::floating, kestrix_expm1l, nullptr, nullptr, "ERANGE above 11356.52 (+inf) and for subnormal x"},
    {"fmax", 2, result_kind::floating, nullptr, kestrix_fmaxl, nullptr, "never sets errno"},
    {"fmin", 2, result_kind::floating, nullptr, kestrix_fminl, nullptr, "never sets errno"},
    {"hypot", 2, result_kind::floating, nullptr, kestrix_hypotl, nullptr, "ERANGE for an infinite argument or an overflowing result"},
    {"lgamma", 1, result_kind::floating, kestrix_lgammal, nullptr, nullptr, "EDOM at 0 and negative integers; ERANGE for +inf"},
    {"llround", 1, result_kind::integer, nullptr, nullptr, llround_, "ERANGE outside [-2^63, 2^63), NaN, inf"},
    {"log1p", 1, result_kind::floating, kestrix_log1pl, nullptr, nullptr, "EDOM for x < -1; ERANGE at x = -1"},
    {"lround", 1, result_kind::integer, nullptr, nullptr, lround_, "ERANGE outside [-2^63, 2^63), NaN, inf"},
    {"nextafter", 2, result_kind::floating, nullptr, kestrix_nextafterl, nullptr, "EDOM for a NaN argument; ERANGE beyond LDBL_MAX"},
    {"nexttoward", 2, result_kind::floating, nullptr, kestrix_nexttowardl, nullptr, "EDOM for a NaN argument; ERANGE beyond LDBL_MAX"},
    {"round", 1, result_kind::floating, kestrix_roundl, nullptr, nullptr, "ERANGE for NaN, inf"},
    {"tgamma", 1, result_kind::floating, kestrix_tgammal, nullptr, nullptr, "EDOM at 0, negative integers; ERANGE on overflow, underflow, subnormal"},
    {"trunc", 1, result_kind::floating, kestrix_truncl, nullptr, nullptr, "ERANGE for NaN, inf"},
};
const std::size_t function_count = sizeof(functions) / sizeof(functions[0]);

}  // namespace kestrix_calc
