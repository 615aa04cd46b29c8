// log Gamma(z) for root_epsilon <= z < 15, accurate near the zeros at 1 and 2.
//
// Method: the recurrence log Gamma(z + 1) = log z + log Gamma(z) brings z
// into (1, 3) (down from above 3, up from below 1), then on each interval
// log Gamma(z) = prefix * (Y + P(x)/Q(x)), the prefix vanishing at the zeros
// of that interval so that the relative error stays small next to them:
//   [2, 3)      x = z - 2, prefix (z - 2)(z + 1), Y = 0.158963680267333984375,
//               P of degree 6, Q of degree 7
//   (1, 1.5]    x = z - 1, prefix (z - 1)(z - 2), Y = 0.52815341949462890625,
//               P and Q of degree 6
//   (1.5, 2)    x = 2 - z, prefix (z - 2)(z - 1), Y = 0.452017307281494140625,
//               P of degree 5, Q of degree 6
// Each Y is exact in single precision and within the range of
// log Gamma / prefix on its interval, so |P/Q| < 0.05 and its rounding error
// is scaled down. The prefix multiplies Y and P/Q separately and the two
// products are summed before the reduction's logarithms are added. Exactly
// evaluated, each form matches log Gamma to 7e-21 relative; in extended
// precision the routine reaches under 3 ulp. It reports nothing: z = 1 and
// z = 2 give +0 at once.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_GAMMA_LGAMMA_SMALL_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_GAMMA_LGAMMA_SMALL_HPP

#include <math.h>

#include <cstdint>
#include <type_traits>

#include <kestrix/math/tools/big_constant.hpp>
#include <kestrix/math/tools/platform.hpp>
#include <kestrix/math/tools/rational.hpp>

namespace kestrix {
namespace math {
namespace detail {

// log((z - 1)(z - 2)...(z - n)) for z >= 3, each logarithm apart and summed
// in that order, and z - n, the first of them below 3, in *reduced. From below 15
// at most 12 rounds, each exact in z. The arguments z - 1, z - 2, ... and
// their words are formed first, up to 12 at a time (all of them from below
// 15), then the logarithms summed: formed between the calls, each argument's
// store would wait for the previous call to retire before its words could
// be read (tools/platform.hpp). Out of line: its frame and registers would
// burden every other path of the log-gamma routine, the reflection's
// recursion most. This form serves other types than long double (the tests'
// recording type); long double's follows.
template <class T>
__attribute__((noinline)) T lgamma_reduce_below_3(T z, T* reduced) {
  T result = 0;
  do {
    decltype(tools::detail::slot_now(z)) args[12];
    unsigned n = 0;
    do {
      z -= 1;
      args[n++] = tools::detail::slot_now(z);
    } while (z >= 3 && n != 12);
    for (unsigned k = 0; k != n; ++k) result += tools::platform_logl(args[k]);
  } while (z >= 3);
  *reduced = z;
  return result;
}

// The same for long double, the arguments' words formed by integer
// arithmetic from z's, read once where z's caller stored it: z - k is exact,
// and with z = hi + lo / 2^64 (hi = floor(z), lo its fraction's 64 bits; z's
// unit in the last place is at least 2^-62 below 15) z - k is hi - k + lo /
// 2^64, whose significand is (hi - k) and lo shifted to its leading bit. A
// value formed in the unit would reach its words only through a 10-byte
// store, each waiting for the one before to retire.
template <>
__attribute__((noinline)) inline long double lgamma_reduce_below_3<long double>(long double z, long double* reduced) {
  const tools::detail::platform_slot w = tools::detail::slot_of(z);
  const unsigned e = static_cast<unsigned>(w.se) - 16383;  // 1 to 3: 3 <= z < 15
  std::uint64_t hi = w.m >> (63 - e);
  const std::uint64_t lo = w.m << (e + 1);
  long double result = 0;
  unsigned steps = 0;
  do {
    tools::detail::platform_slot args[12];
    unsigned n = 0;
    do {
      --hi;
      const unsigned p = 63 - static_cast<unsigned>(__builtin_clzll(hi));  // hi >= 2
      args[n].m = hi << (63 - p) | lo >> (p + 1);
      args[n].se = 16383 + p;
      ++n;
    } while (hi >= 3 && n != 12);
    for (unsigned k = 0; k != n; ++k) result += tools::platform_logl(args[k]);
    steps += n;
  } while (hi >= 3);
  *reduced = z - static_cast<long double>(steps);
  return result;
}

// zm1 = z - 1 and zm2 = z - 2 are formed by the caller from the same z; they
// are exact near 1 and 2, where they carry the whole accuracy.
template <class T, class Policy, class Lanczos>
KESTRIX_MATH_FORCEINLINE T lgamma_small_imp(T z, T zm1, T zm2, const std::integral_constant<int, 64>&, const Policy&, const Lanczos&) {
  T result = 0;
  if (zm1 == 0 || zm2 == 0) return result;

  if (z > 2) {
    if (z >= 3) {
      result = lgamma_reduce_below_3(z, &z);
      zm2 = z - 2;
    }
    // [2, 3): x = z - 2.
    static const typename tools::hot_table_element<T>::type P[] = {
        KESTRIX_MATH_BIG_CONSTANT(T, -0.180355685678449379109e-1),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.25126649619989678683e-1),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.494103151567532234274e-1),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.172491608709613993966e-1),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.259453563205438108893e-3),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.541009869215204396339e-3),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.324588649825948492091e-4),
    };
    static const typename tools::hot_table_element<T>::type Q[] = {
        KESTRIX_MATH_BIG_CONSTANT(T, 0.1e1),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.196202987197795200688e1),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.148019669424231326694e1),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.541391432071720958364e0),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.988504251128010129477e-1),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.82130967464889339326e-2),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.224936291922115757597e-3),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.223352763208617092964e-6),
    };
    static const float Y = 0.158963680267333984375e0f;
    T r = zm2 * (z + 1);
    T R = tools::evaluate_polynomial(P, zm2);
    R /= tools::evaluate_polynomial(Q, zm2);
    T ry = r * Y;
    T rr = r * R;
    ry = ry + rr;  // the two products first, then the logarithms of the reduction
    result += ry;
  } else {
    if (z < 1) {
      // log Gamma(z) = log Gamma(z + 1) - log z; zm1 and zm2 shift with it.
      result -= tools::platform_logl(z);
      zm2 = zm1;
      zm1 = z;
      z += 1;
    }
    if (z <= 1.5) {
      // (1, 1.5]: x = z - 1.
      static const typename tools::hot_table_element<T>::type P[] = {
          KESTRIX_MATH_BIG_CONSTANT(T, 0.490622454069039543534e-1),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.969117530159521214579e-1),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.414983358359495381969e0),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.406567124211938417342e0),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.158413586390692192217e0),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.240149820648571559892e-1),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.100346687696279557415e-2),
      };
      static const typename tools::hot_table_element<T>::type Q[] = {
          KESTRIX_MATH_BIG_CONSTANT(T, 0.1e1),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.302349829846463038743e1),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.348739585360723852576e1),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.191415588274426679201e1),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.507137738614363510846e0),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.577039722690451849648e-1),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.195768102601107189171e-2),
      };
      static const float Y = 0.52815341949462890625f;
      T R = tools::evaluate_polynomial(P, zm1);
      R /= tools::evaluate_polynomial(Q, zm1);
      T prefix = zm1 * zm2;
      T py = prefix * Y;
      T pr = prefix * R;
      py = py + pr;
      result += py;
    } else {
      // (1.5, 2): x = 2 - z.
      static const typename tools::hot_table_element<T>::type P[] = {
          KESTRIX_MATH_BIG_CONSTANT(T, -0.292329721830270012337e-1),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.144216267757192309184e0),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.142440390738631274135e0),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.542809694055053558157e-1),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.850535976868336437746e-2),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.431171342679297331241e-3),
      };
      static const typename tools::hot_table_element<T>::type Q[] = {
          KESTRIX_MATH_BIG_CONSTANT(T, 0.1e1),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.150169356054485044494e1),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.846973248876495016101e0),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.220095151814995745555e0),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.25582797155975869989e-1),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.100666795539143372762e-2),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.827193521891290553639e-6),
      };
      static const float Y = 0.452017307281494140625f;
      T r = zm2 * zm1;
      T x = -zm2;
      T R = tools::evaluate_polynomial(P, x);
      R /= tools::evaluate_polynomial(Q, x);
      T ry = r * Y;
      T rr = r * R;
      ry = ry + rr;
      result += ry;
    }
  }
  return result;
}

}  // namespace detail
}  // namespace math
}  // namespace kestrix

#endif
