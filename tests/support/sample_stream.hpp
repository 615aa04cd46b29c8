// Deterministic samples: a splitmix64 stream. Header-only, so that tests
// without MPFR draw their random arguments the same way as the accuracy
// tables.
#ifndef KESTRIX_TESTS_SUPPORT_SAMPLE_STREAM_HPP
#define KESTRIX_TESTS_SUPPORT_SAMPLE_STREAM_HPP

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
  // Uniform in [lo, hi].
  long double uniform(long double lo, long double hi) {
    long double u = static_cast<long double>(next()) * 0x1p-64L;  // [0, 1)
    long double x = lo + (hi - lo) * u;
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
