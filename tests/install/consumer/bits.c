/* Every entry point on arguments that reach each of its paths and reports:
 * one line a call with the result's ten bytes and errno afterwards. The same
 * source linked against the shared and the static library must print the
 * same text. */
#include <errno.h>
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <kestrix/math.h>

/* The ten bytes are printed from the top down: sign and exponent, a colon, then the significand,
   so 1.0L shows as 3fff:8000000000000000. The padding of a long double is left out because its
   content is unspecified and could make equal results print differently. errno is read as an
   argument, before printf itself can change it. */
static void show(const char *call, long double r) {
  unsigned char b[16] = {0};
  memcpy(b, &r, 10);
  printf("%s = %02x%02x:%02x%02x%02x%02x%02x%02x%02x%02x errno %d\n", call, b[9], b[8], b[7], b[6], b[5], b[4],
         b[3], b[2], b[1], b[0], errno);
}

typedef long double (*unary)(long double);
typedef long double (*binary)(long double, long double);

/* Lets the integer results share the unary table and the ten-byte print. The 64-bit significand
   holds every long exactly: LONG_MAX, 2^63 - 1, prints as 403d:fffffffffffffffe. */
static long double lround_as_ld(long double x) { return (long double)kestrix_lroundl(x); }
static long double llround_as_ld(long double x) { return (long double)kestrix_llroundl(x); }

int main(void) {
  static const struct {
    const char *name;
    unary f;
  } unaries[] = {
      {"acosh", kestrix_acoshl},   {"asinh", kestrix_asinhl}, {"atanh", kestrix_atanhl},
      {"cbrt", kestrix_cbrtl},     {"erf", kestrix_erfl},     {"erfc", kestrix_erfcl},
      {"expm1", kestrix_expm1l},   {"lgamma", kestrix_lgammal}, {"log1p", kestrix_log1pl},
      {"tgamma", kestrix_tgammal}, {"trunc", kestrix_truncl}, {"round", kestrix_roundl},
      {"lround", lround_as_ld},    {"llround", llround_as_ld},
  };
  static const struct {
    const char *name;
    binary f;
  } binaries[] = {
      {"copysign", kestrix_copysignl}, {"fmax", kestrix_fmaxl}, {"fmin", kestrix_fminl},
      {"hypot", kestrix_hypotl},       {"nextafter", kestrix_nextafterl}, {"nexttoward", kestrix_nexttowardl},
  };
  /* Zeros, subnormals, the tabled intervals, poles, overflow, NaN, inf. */
  const long double args[] = {0.0L,   -0.0L,  LDBL_TRUE_MIN, 1e-12L, 0.25L,   -0.3L,    0.5L,   1.0L,
                              -1.0L,  1.25L,  1.5L,          1.75L,  2.0L,    2.5L,     3.0L,   8.0L,
                              -2.5L,  -20.5L, 30.5L,         150.5L, 106.6L,  11357.0L, 1e30L,  -1e4000L,
                              LDBL_MAX, (long double)INFINITY, -(long double)INFINITY, (long double)NAN};
  const size_t n = sizeof args / sizeof args[0];
  for (size_t i = 0; i < sizeof unaries / sizeof unaries[0]; ++i)
    for (size_t j = 0; j < n; ++j) {
      char call[96];
      /* Formatted before errno is cleared, since snprintf may set it; nothing but the entry point
         then runs between the clearing and show. %La is exact, so the label identifies the
         argument to the bit. */
      snprintf(call, sizeof call, "%s(%La)", unaries[i].name, args[j]);
      errno = 0;
      long double r = unaries[i].f(args[j]);
      show(call, r);
    }
  for (size_t i = 0; i < sizeof binaries / sizeof binaries[0]; ++i)
    for (size_t j = 0; j < n; ++j)
      for (size_t k = 0; k < n; k += 3) {
        char call[128];
        snprintf(call, sizeof call, "%s(%La, %La)", binaries[i].name, args[j], args[k]);
        errno = 0;
        long double r = binaries[i].f(args[j], args[k]);
        show(call, r);
      }
  /* The status says nothing about the results; only comparing the printed text does. */
  return 0;
}
