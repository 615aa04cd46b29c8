// The steps of the models are the unit's own: each m64 operation gives the
// bits the x87 unit gives, over random operands of every size (results that
// overflow, underflow into the subnormals or vanish included) and over the
// special encodings; literal reads decimal text as GCC reads a long double
// literal; and the evaluators keep their fixed order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "../support/bits.hpp"
#include "../support/sample_stream.hpp"
#include "model.hpp"
#include "x87_unit.hpp"

namespace kestrix_model {
namespace {

using kestrix_test::describe;
using kestrix_test::from_bits;
using kestrix_test::same_bits;

// A valid operand with its exponent field drawn from [lo, hi] (either sign);
// field 0 gives subnormals.
long double operand(kestrix_test::sample_stream& s, unsigned lo, unsigned hi) {
  unsigned e = lo + static_cast<unsigned>(s.next() % (hi - lo + 1));
  std::uint64_t m = s.next();
  m = e == 0 ? m >> 1 : m | 0x8000000000000000ULL;
  if (s.next() & 1) m &= ~0xffffffffULL;  // short significands: exact and tie cases
  return from_bits(static_cast<std::uint16_t>(e | ((s.next() & 1) << 15)), m);
}

TEST(m64, arithmetic_is_the_units_bit_for_bit) {
  kestrix_test::sample_stream s(0x6d3634);
  // Exponent fields of the two operands: anywhere; both near the bottom
  // (sums into and out of the subnormals); one small and one large
  // (products and quotients near underflow and overflow).
  const unsigned regimes[][4] = {{0, 32766, 0, 32766},     {0, 40, 0, 40},           {1, 400, 16000, 16383},
                                 {16300, 32766, 16300, 32766}, {0, 200, 16383, 16700}, {16383, 16383, 16320, 16446}};
  unsigned long long bad = 0;
  for (const auto& g : regimes)
    for (int i = 0; i < 40000; ++i) {
      long double a = operand(s, g[0], g[1]), b = operand(s, g[2], g[3]);
      if (s.next() & 1) std::swap(a, b);
      const struct {
        const char* op;
        long double model, unit;
      } r[] = {{"+", (m64(a) + m64(b)).ld(), unit::add(a, b)},
               {"-", (m64(a) - m64(b)).ld(), unit::sub(a, b)},
               {"*", (m64(a) * m64(b)).ld(), unit::mul(a, b)},
               {"/", (m64(a) / m64(b)).ld(), unit::div(a, b)},
               {"sqrt", sqrt(m64(a)).ld(), unit::sqrt(a)}};
      for (const auto& c : r)
        if (!same_bits(c.model, c.unit) && ++bad <= 10)
          ADD_FAILURE() << describe(a) << " " << c.op << " " << describe(b) << ": model " << describe(c.model)
                        << ", unit " << describe(c.unit);
    }
  EXPECT_EQ(bad, 0u);
}

TEST(m64, special_encodings_as_the_unit_treats_them) {
  const long double v[] = {
      0.0L, -0.0L, __builtin_infl(), -__builtin_infl(), 1.0L, -3.0L, 0x1p-16445L,
      from_bits(0x7fff, 0xc000000000000000ULL),  // quiet NaN
      from_bits(0xffff, 0xc000000000001234ULL),  // quiet NaN, payload, sign
      from_bits(0x7fff, 0x8000000000000001ULL),  // signalling NaN
      from_bits(0x7fff, 0xa5a5a5a5a5a5a5a5ULL),  // signalling NaN, larger payload
      from_bits(0x3fff, 0x4000000000000000ULL),  // unnormal
      from_bits(0x0000, 0x8000000000000001ULL),  // pseudo-denormal
      from_bits(0x7fff, 0),                      // pseudo-infinity
      from_bits(0x7fff, 0x4000000000000001ULL),  // pseudo-NaN
  };
  for (long double a : v) {
    SCOPED_TRACE(describe(a));
    EXPECT_TRUE(same_bits(m64(a).ld(), a)) << "untouched values keep their bits";
    EXPECT_TRUE(same_bits((-m64(a)).ld(), -a));
    EXPECT_TRUE(same_bits(sqrt(m64(a)).ld(), unit::sqrt(a))) << describe(sqrt(m64(a)).ld());
    for (long double b : v) {
      SCOPED_TRACE(describe(b));
      EXPECT_TRUE(same_bits((m64(a) + m64(b)).ld(), unit::add(a, b))) << describe((m64(a) + m64(b)).ld());
      EXPECT_TRUE(same_bits((m64(a) * m64(b)).ld(), unit::mul(a, b))) << describe((m64(a) * m64(b)).ld());
      EXPECT_TRUE(same_bits((m64(a) / m64(b)).ld(), unit::div(a, b))) << describe((m64(a) / m64(b)).ld());
      EXPECT_EQ(m64(a) < m64(b), a < b);
      EXPECT_EQ(m64(a) == m64(b), a == b);
      EXPECT_EQ(m64(a) >= m64(b), a >= b);
    }
  }
}

// Coefficient texts of the families' tables and the halfway cases of
// decimal reading: literal and the compiler agree.
TEST(m64, literal_reads_as_the_compiler_does) {
  const struct {
    const char* text;
    long double compiled;
  } cases[] = {
      {"0.375682690086118153960", 0.375682690086118153960L},
      {"-0.639870375982646844015", -0.639870375982646844015L},
      {"1.58740105196819958344", 1.58740105196819958344L},
      {"0.1", 0.1L},
      {"3.14159265358979323851", 3.14159265358979323851L},
      {"1.18973149535723176502e+4932", 1.18973149535723176502e+4932L},
      {"1.2e-4940", 1.2e-4940L},                     // subnormal
      {"3.6451995318824746025e-4951", 3.6451995318824746025e-4951L},  // LDBL_TRUE_MIN
      {"2e-4951", 2e-4951L},                                          // above half of it: LDBL_TRUE_MIN
      // 1 + 2^-64 exactly, halfway: to even, 1; and just above it.
      {"1.0000000000000000000542101086242752217003726400434970855712890625",
       1.0000000000000000000542101086242752217003726400434970855712890625L},
      {"1.00000000000000000005421010862427522171", 1.00000000000000000005421010862427522171L},
      {"-2.2250738585072013830902e-308", -2.2250738585072013830902e-308L},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(same_bits(literal(c.text).ld(), c.compiled))
        << c.text << ": literal " << describe(literal(c.text).ld()) << ", compiler " << describe(c.compiled);

  // Texts of 21 to 25 digits over the whole range, subnormals included,
  // against glibc's correctly rounded strtold (the compiler's reading, for
  // texts it is not given).
  kestrix_test::sample_stream s(0x6c6974);
  for (int i = 0; i < 20000; ++i) {
    char text[64];
    int digits = 21 + static_cast<int>(s.next() % 5);
    int n = std::snprintf(text, sizeof text, "%s%d.", (s.next() & 1) ? "-" : "", 1 + static_cast<int>(s.next() % 9));
    for (int k = 1; k < digits; ++k) text[n++] = static_cast<char>('0' + s.next() % 10);
    std::snprintf(text + n, sizeof text - n, "e%d", static_cast<int>(s.next() % 9885) - 4951);
    long double want = std::strtold(text, nullptr);
    ASSERT_TRUE(same_bits(literal(text).ld(), want)) << text << ": " << describe(literal(text).ld());
  }
}

// Order of the evaluators' steps: cases where another order changes the
// last bit (found by search against plain Horner), checked against the
// chains written out in hardware arithmetic.
TEST(m64, evaluators_keep_their_order) {
  kestrix_test::sample_stream s(0x65766c);
  unsigned long long differ_from_horner = 0;
  for (int n = 6; n <= 9; ++n)
    for (int i = 0; i < 2000; ++i) {
      std::vector<m64> a;
      long double c[9];
      for (int k = 0; k < n; ++k) {
        c[k] = s.uniform(-2, 2);
        a.push_back(m64(c[k]));
      }
      long double z = s.uniform(-1.5L, 1.5L);
      volatile long double x2 = z * z;
      long double even = c[(n - 1) % 2 == 0 ? n - 1 : n - 2], odd = c[(n - 1) % 2 == 1 ? n - 1 : n - 2];
      for (int k = (n - 1) % 2 == 0 ? n - 1 : n - 2; k >= 2; k -= 2) even = unit::add(unit::mul(even, x2), c[k - 2]);
      for (int k = (n - 1) % 2 == 1 ? n - 1 : n - 2; k >= 3; k -= 2) odd = unit::add(unit::mul(odd, x2), c[k - 2]);
      long double want = unit::add(even, unit::mul(odd, z));
      long double horner = c[n - 1];
      for (int k = n - 2; k >= 0; --k) horner = unit::add(unit::mul(horner, z), c[k]);
      long double got = evaluate_polynomial(a, m64(z)).ld();
      if (!same_bits(got, horner)) ++differ_from_horner;
      ASSERT_TRUE(same_bits(got, want)) << "N = " << n << ", z = " << describe(z) << ": " << describe(got) << " vs "
                                        << describe(want);
    }
  EXPECT_GT(differ_from_horner, 100u) << "the samples do not tell the second-order scheme from Horner's";

  // The rational form: direct at z <= 1, reversed in 1/z beyond (and at a NaN).
  std::vector<m64> num;
  std::vector<unsigned long long> den;
  for (int k = 0; k < 17; ++k) {
    num.push_back(m64(static_cast<long double>(k + 1)));
    den.push_back(static_cast<unsigned long long>(17 - k));
  }
  den[16] = 0xffffffffffffffffULL;
  for (long double z : {0.0L, 0.75L, 1.0L, 1 + 0x1p-63L, 3.0L, 1e300L, __builtin_infl()}) {
    long double p = 0, q = 0;
    if (z <= 1) {
      for (int k = 16; k >= 0; --k) {
        p = unit::add(unit::mul(p, z), static_cast<long double>(k + 1));
        q = unit::add(unit::mul(q, z), static_cast<long double>(den[k]));
      }
    } else {
      long double w = unit::div(1, z);
      for (int k = 0; k <= 16; ++k) {
        p = unit::add(unit::mul(p, w), static_cast<long double>(k + 1));
        q = unit::add(unit::mul(q, w), static_cast<long double>(den[k]));
      }
    }
    EXPECT_TRUE(same_bits(evaluate_rational(num, den, m64(z)).ld(), unit::div(p, q))) << describe(z);
  }
}

}  // namespace
}  // namespace kestrix_model

namespace kestrix_model {
namespace {

TEST(m64, checked_narrowing_cast_reports_infinities_and_subnormals) {
  const long double inf = __builtin_infl();
  const struct {
    long double v;
    int error;
  } cases[] = {
      {inf, ERANGE},
      {-inf, ERANGE},
      {from_bits(0x7ffe, 0xffffffffffffffffULL), EDOM},  // LDBL_MAX: the earlier report stays
      {from_bits(0xfffe, 0xffffffffffffffffULL), EDOM},
      {from_bits(0x0000, 0x7fffffffffffffffULL), ERANGE},  // the largest subnormal
      {from_bits(0x8000, 1), ERANGE},                      // -LDBL_TRUE_MIN
      {from_bits(0x0001, 0x8000000000000000ULL), EDOM},    // LDBL_MIN
      {-0.0L, EDOM},
      {from_bits(0xffff, 0xc000000000001234ULL), EDOM},  // a NaN passes with its payload
  };
  for (const auto& c : cases) {
    outcome o = checked_narrowing_cast(m64(c.v), EDOM);
    EXPECT_TRUE(same_bits(o.value, c.v)) << describe(c.v);
    EXPECT_EQ(o.error, c.error) << describe(c.v);
  }
  EXPECT_EQ(checked_narrowing_cast(m64(1.0L)).error, 0);
}

}  // namespace
}  // namespace kestrix_model
