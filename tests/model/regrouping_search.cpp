// The search for the arguments where a regrouping of an expression shows in
// a result: for each regroupable expression of the methods, arguments are
// drawn where its two forms can round apart (a sum that straddles a power
// of two, a quotient near a rounding midpoint, a split's remainder that
// puts 1 - e next to a midpoint), both forms are evaluated as the method
// does, and the arguments where the function's results differ are printed
// as rows of tests/model/regrouping_cases.tsv, which the model comparison
// replays. Opt-in (target kestrix_regrouping_search); run
//   kestrix_regrouping_search > tests/model/regrouping_cases.tsv
// Each search also evaluates the method's own form here and stops if that
// is not the library's result bit for bit: the forms below are the
// method's steps, not a guess at them.
#include <kestrix/math.h>
#include <kestrix/math/special_functions/cbrt.hpp>
#include <kestrix/math/special_functions/erf.hpp>
#include <kestrix/math/special_functions/gamma/gamma.hpp>
#include <kestrix/math/special_functions/gamma/lanczos.hpp>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "../support/sample_stream.hpp"

namespace {

using kestrix::math::lanczos::lanczos17m64;
typedef long double L;

std::string hex(L v) {
  char b[64];
  std::snprintf(b, sizeof b, "%La", v);
  return b;
}

bool same(L a, L b) { return std::memcmp(&a, &b, 10) == 0; }

void fail(const char* what, L x, L lib, L here) {
  std::fprintf(stderr, "%s(%s): the library gives %s, the method's form here %s\n", what, hex(x).c_str(),
               hex(lib).c_str(), hex(here).c_str());
  std::exit(2);
}

// Prints up to `keep` arguments from `draw` where `alternative` differs from
// `method`, which must agree with the library, after at most `tries` draws.
void search(const char* function, const char* expression, unsigned keep, unsigned long tries,
            const std::function<L(kestrix_test::sample_stream&)>& draw, const std::function<L(L)>& library,
            const std::function<L(L)>& method, const std::function<L(L)>& alternative) {
  kestrix_test::sample_stream rng(std::hash<std::string>()(std::string(function) + expression));
  unsigned found = 0;
  unsigned long n = 0;
  for (; n < tries && found < keep; ++n) {
    const L x = draw(rng);
    const L m = method(x);
    const L lib = library(x);
    if (!same(m, lib)) fail(function, x, lib, m);
    if (same(m, alternative(x))) continue;
    std::printf("%s\t%s\t%s\n", function, hex(x).c_str(), expression);
    ++found;
  }
  std::fprintf(stderr, "%-7s %-48s %u found in %lu draws\n", function, expression, found, n);
}

// ---- lgamma and tgamma: zgh = (z + g) - 0.5 against (z - 0.5) + g. The two
// round apart where z + g and z + g - 0.5 lie in different binades, z in
// [2^k - g, 2^k - g + 0.5).

L zgh_method(L z) {
  L zgh = z + static_cast<L>(lanczos17m64::g());
  return zgh - 0.5L;
}
L zgh_regrouped(L z) {
  L zgh = z - 0.5L;
  return zgh + static_cast<L>(lanczos17m64::g());
}

L lgamma_large(L z, L (*zgh_of)(L)) {
  L zgh = zgh_of(z);
  L result = ::logl(zgh) - 1;
  result = result * (z - 0.5L);
  return result + ::logl(lanczos17m64::lanczos_sum_expG_scaled(z));
}

// The Lanczos path of Gamma below the split power (z log(zgh) <= 11356).
L tgamma_lanczos(L z, L (*zgh_of)(L)) {
  L result = lanczos17m64::lanczos_sum(z);
  L zgh = zgh_of(z);
  L q = ::powl(zgh, z - 0.5L);
  q = q / ::expl(zgh);
  return result * q;
}

// Gamma for z <= -20 by reflection, Gamma(-z) by the form given.
L tgamma_reflected(L z, L (*zgh_of)(L)) {
  L result = tgamma_lanczos(-z, zgh_of);
  result = result * kestrix::math::detail::sinpx(z);
  return -kestrix::math::constants::pi<L>() / result;
}

// Uniform in [lo, lo + width); for Gamma the integers are left out (the
// factorial table and the poles).
std::function<L(kestrix_test::sample_stream&)> window(L lo, L width, L sign = 1, bool integers = true) {
  return [lo, width, sign, integers](kestrix_test::sample_stream& r) {
    for (;;) {
      const L z = r.uniform(lo, lo + width);
      if (integers || std::floor(z) != z) return sign * z;
    }
  };
}

void zgh_searches() {
  const L g = static_cast<L>(lanczos17m64::g());
  for (int k = 7; k <= 66; ++k) {
    // Beyond 2^63 the spacing of z is 1 or more: any z of the binade.
    const L lo = k < 63 ? std::ldexp(1.0L, k) - g : std::ldexp(1.0L, k);
    const L width = k < 63 ? 0.5L : std::ldexp(1.0L, k);
    search("lgamma", "zgh = (z - 0.5) + g", 2, 20000, window(lo, width), kestrix_lgammal,
           [](L z) { return lgamma_large(z, zgh_method); }, [](L z) { return lgamma_large(z, zgh_regrouped); });
  }
  for (int k = 4; k <= 10; ++k) {
    const L lo = std::ldexp(1.0L, k) - g;
    search("tgamma", "zgh = (z - 0.5) + g", 3, 200000, window(lo, 0.5L, 1, false), kestrix_tgammal,
           [](L z) { return tgamma_lanczos(z, zgh_method); }, [](L z) { return tgamma_lanczos(z, zgh_regrouped); });
    if (k >= 5) {
      const L from = lo < 20 ? 20 : lo;
      search("tgamma", "zgh = (z - 0.5) + g", 3, 200000, window(from, lo + 0.5L - from, -1, false), kestrix_tgammal,
             [](L z) { return tgamma_reflected(z, zgh_method); },
             [](L z) { return tgamma_reflected(z, zgh_regrouped); });
    }
  }
}

// ---- cbrt: the first guess and Halley's steps of the method, with a
// regrouped step as the alternative. The arguments are cubes of midpoints
// between neighbouring long doubles, rounded once, so that the root lies
// next to a rounding boundary of the last step.

enum class cbrt_form { method, denominator_regrouped, difference_in_two_divisions };

L cbrt_positive(L z, cbrt_form form) {
  static const L P[] = {0.37568269008611815, 1.3304968705558025, -1.4897101632445036,
                        1.2875573098219835,  -0.6398703759826468, 0.13584489959258636};
  static const L correction[] = {0.6299605249474366, 0.7937005259840998, 1, 1.2599210498948732, 1.5874010519681996};
  const L eps = 0x1p-23L;
  int e;
  const L m = ::frexpl(z, &e);
  L guess = kestrix::math::tools::evaluate_polynomial(P, m);
  const int q = e / 3;
  if (q > -64 && q < 64) {
    if (q > 0) guess *= static_cast<L>(std::uint64_t(1) << q);
    else guess /= static_cast<L>(std::uint64_t(1) << -q);
  } else {
    guess = ::ldexpl(guess, q);
  }
  guess *= correction[e - 3 * q + 2];
  if (e < 16381) {
    L b;
    do {
      L a = guess * guess;
      a = a * guess;
      L num = a + z;
      num = num + z;
      L den;
      if (form == cbrt_form::denominator_regrouped) {
        den = a + z;
        den = a + den;
      } else {
        den = a + a;
        den = z + den;
      }
      b = num / den;
      guess = b * guess;
    } while (std::fabs(1 - b) > eps);
  } else {
    L d;
    do {
      L g2 = guess * guess;
      L num = g2 - z / guess;
      L den = guess + guess;
      den = den + z / g2;
      if (form == cbrt_form::difference_in_two_divisions) {
        d = num / guess;
        d = d / (den / guess);
      } else {
        d = num / den;
      }
      guess = guess - d;
    } while (std::fabs(d) > guess * eps);
  }
  return guess;
}

L cbrt_form_of(L z, cbrt_form form) {
  if (z >= 0x1p-16382L) return cbrt_positive(z, form);
  return cbrt_positive(z * 0x1p192L, form) * 0x1p-64L;
}

// The cube of the midpoint above a long double drawn in [lo, hi), rounded once.
std::function<L(kestrix_test::sample_stream&)> cube_of_midpoint(L lo, L hi) {
  return [lo, hi](kestrix_test::sample_stream& r) {
    const L y = r.uniform(lo, hi);
    mpfr_t c;
    mpfr_init2(c, 256);
    mpfr_set_ld(c, y, MPFR_RNDN);
    int e;
    std::frexp(y, &e);
    mpfr_t half_ulp;
    mpfr_init2(half_ulp, 64);
    mpfr_set_ui_2exp(half_ulp, 1, e - 65, MPFR_RNDN);
    mpfr_add(c, c, half_ulp, MPFR_RNDN);
    mpfr_pow_ui(c, c, 3, MPFR_RNDN);
    mpfr_t z;
    mpfr_init2(z, 64);
    const mpfr_exp_t emin = mpfr_get_emin();
    mpfr_set_emin(-16444);  // 2^-16445 = 0.1b x 2^-16444, the smallest subnormal
    int t = mpfr_set(z, c, MPFR_RNDN);
    t = mpfr_check_range(z, t, MPFR_RNDN);
    mpfr_subnormalize(z, t, MPFR_RNDN);
    mpfr_set_emin(emin);
    const L v = mpfr_get_ld(z, MPFR_RNDN);
    mpfr_clears(c, half_ulp, z, nullptr);
    return v;
  };
}

void cbrt_searches() {
  auto method = [](L z) { return cbrt_form_of(z, cbrt_form::method); };
  // The top binades, where the difference form runs (frexp exponent 16381
  // and up: roots from 2^5460).
  // Its last step's correction is some ten ulps of the root, so its own
  // last bits meet a rounding boundary of the root only by chance: drawn
  // uniformly, about one argument in 10^7 shows it.
  search("cbrt", "d = (num / guess) / (den / guess)", 4, 400000000,
         [](kestrix_test::sample_stream& r) { return r.uniform(0x1p16380L, 0xf.fffffffffffffffp+16380L); },
         kestrix_cbrtl, method, [](L z) { return cbrt_form_of(z, cbrt_form::difference_in_two_divisions); });
  // The bottom binades: subnormal arguments (scaled into the normal range)
  // and the lowest normal ones; and the last binade of the product form.
  auto regrouped = [](L z) { return cbrt_form_of(z, cbrt_form::denominator_regrouped); };
  search("cbrt", "den = a + (a + z)", 3, 2000000, cube_of_midpoint(0x1p-5482L, 0x1p-5461L), kestrix_cbrtl, method,
         regrouped);
  search("cbrt", "den = a + (a + z)", 3, 2000000, cube_of_midpoint(0x1p-5461L, 0x1p-5460L), kestrix_cbrtl, method,
         regrouped);
  search("cbrt", "den = a + (a + z)", 3, 2000000, cube_of_midpoint(0x1.965fea53d6e3c82cp+5459L, 0x1p5460L),
         kestrix_cbrtl, method, regrouped);
}

// ---- erfc: e^(-z^2) = expl(-s) expl(-e) against expl(-s) (1 - e). e is the
// rounding error of s = z z, below 2^-51 here, so expl(-e) and 1 - e differ
// by about e^2/2, far below the spacing of 1 - e: they round apart only
// where 1 - e lies within e^2/2 of a rounding midpoint, that is where
// z^2 2^64 is within a few units of 2^-40 of an odd multiple of 1/2. With
// z = M 2^(k - 63) that asks M^2 = 2^(t - 1) + 1 modulo 2^t, t = 62 - 2k: M
// is a square root of 2^(t - 1) + 1 modulo 2^t (lifted bit by bit from 1),
// its upper bits drawn at random.

std::uint64_t root_mod_power_of_two(std::uint64_t c, int t) {
  // x^2 = c (mod 2^t) for c = 1 (mod 8): lift x one bit at a time.
  std::uint64_t x = 1;
  for (int i = 3; i < t; ++i) {
    const unsigned __int128 sq = static_cast<unsigned __int128>(x) * x;
    const unsigned __int128 mod = static_cast<unsigned __int128>(1) << (i + 1);
    if ((sq - c) % mod != 0) x += std::uint64_t(1) << (i - 1);
  }
  return x;
}

L factor_with(L z, bool exact_exponential) {
  int k;
  L m = ::frexpl(z, &k);
  L h = std::floor(::ldexpl(m, 32));
  h = ::ldexpl(h, k - 32);
  L l = z - h;
  L s = z * z;
  L e = h * h - s;
  e = e + (h + h) * l;
  e = e + l * l;
  L es = s > kestrix::math::detail::erfc_exp_zero_above ? 0 : ::expl(-s);
  L f = es * (exact_exponential ? ::expl(-e) : 1 - e);
  return f / z;
}

void erfc_searches() {
  for (int k = 1; k <= 6; ++k) {
    const int t = 62 - 2 * k;
    const std::uint64_t root = root_mod_power_of_two((std::uint64_t(1) << (t - 1)) + 1, t);
    auto draw = [k, t, root](kestrix_test::sample_stream& r) {
      for (;;) {
        std::uint64_t M = (r.next() << t) | (r.next() & 1 ? root : ((std::uint64_t(1) << t) - root));
        M |= std::uint64_t(1) << 63;
        const L z = std::ldexp(static_cast<L>(M), k - 63);
        if (z >= 0.5L && z < 110) return z;
      }
    };
    auto factor_differs = [](L z) { return factor_with(z, true) != factor_with(z, false); };
    // The library's rational part is not reachable from here: the search
    // keeps the z whose factor rounds apart, and the planted fault's model
    // comparison shows that results follow.
    auto method = [](L z) { return kestrix_erfcl(z); };
    auto alternative = [factor_differs](L z) { return factor_differs(z) ? -kestrix_erfcl(z) : kestrix_erfcl(z); };
    search("erfc", "expl(-e) as 1 - e", 6, 200000, draw, kestrix_erfcl, method, alternative);
  }
}

}  // namespace

int main() {
  std::printf("# Arguments where a regrouped expression changes the result, found by\n"
              "# kestrix_regrouping_search (tests/model/regrouping_search.cpp), which\n"
              "# writes this file; the model comparison replays every row.\n"
              "function\targument\texpression\n");
  zgh_searches();
  cbrt_searches();
  erfc_searches();
  return 0;
}
