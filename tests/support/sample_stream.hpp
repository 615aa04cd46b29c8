// Deterministic samples: a splitmix64 stream. Header-only, so that tests
// without MPFR draw their random arguments the same way as the accuracy
// tables.
#ifndef KESTRIX_TESTS_SUPPORT_SAMPLE_STREAM_HPP
#define KESTRIX_TESTS_SUPPORT_SAMPLE_STREAM_HPP

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kestrix_test {

class sample_stream {
 public:
  explicit sample_stream(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi], every bit of the significand drawn. lo + (hi - lo) u
  // alone is rounded at the spacing of the range's widest values, so where
  // |x| is smaller its last bits would always be zero (on (-20, 0) every
  // such draw is a multiple of 2^-59, on (-1754.5, -20) of 2^-53): the
  // arguments whose low bits decide a rounding inside the method (z + g in
  // tgamma's Lanczos step) would never be drawn. A second draw fills those
  // bits: an offset below that spacing, c = 2 ulp(max(|lo|, |hi|)), which
  // is at least the spacing of hi - lo and of lo; x + offset rounds at x's
  // own ulp.
  long double uniform(long double lo, long double hi) {
    long double u = static_cast<long double>(next()) * 0x1p-64L;  // [0, 1)
    long double x = lo + (hi - lo) * u;
    int e = 0;
    std::frexp(std::fmax(std::fabs(lo), std::fabs(hi)), &e);  // max in [2^(e-1), 2^e)
    long double c = std::ldexp(1.0L, std::max(e - 63, -16444));
    long double filled = x + static_cast<long double>(next()) * 0x1p-64L * c;  // the offset is exact
    if (filled <= hi) x = filled;
    if (x < lo) x = lo;
    if (x > hi) x = hi;
    return x;
  }
  // Exponent-uniform over [lo, hi], lo and hi of one sign: every binade gets
  // its share.
  long double log_uniform(long double lo, long double hi) {
    bool neg = hi <= 0;
    long double a = neg ? -hi : lo, b = neg ? -lo : hi;
    if (a <= 0) a = std::numeric_limits<long double>::denorm_min();
    int ea, eb;
    std::frexp(a, &ea);
    std::frexp(b, &eb);
    for (;;) {
      int e = ea + static_cast<int>(next() % static_cast<std::uint64_t>(eb - ea + 1));
      long double m = 0.5L + static_cast<long double>(next()) * 0x1p-65L;  // [0.5, 1)
      long double x = std::ldexp(m, e);
      if (x >= a && x <= b) return neg ? -x : x;
    }
  }
  // Any of the 2^80 patterns that is a finite x87 operand (no pseudo-forms).
  long double any_finite() {
    for (;;) {
      std::uint64_t m = next();
      std::uint16_t se = static_cast<std::uint16_t>(next());
      if ((se & 0x7fff) == 0x7fff) continue;
      if ((se & 0x7fff) != 0) m |= 0x8000000000000000ULL;  // no unnormals
      else m &= 0x7fffffffffffffffULL;                      // no pseudo-denormals
      long double v = 0;
      std::memcpy(&v, &m, 8);
      std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &se, 2);
      return v;
    }
  }

 private:
  std::uint64_t state_;
};

}  // namespace kestrix_test

#endif
