// The frame: raise operations, the final result check, precision limits and
// constants by their bits, sign helpers, the initializer pattern.
#include <kestrix/math/constants/constants.hpp>
#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/special_functions/sign.hpp>
#include <kestrix/math/tools/big_constant.hpp>
#include <kestrix/math/tools/platform.hpp>
#include <kestrix/math/tools/precision.hpp>
#include <kestrix/math/tools/rational.hpp>

#include <climits>
#include <cmath>
#include <cstdint>

#include "../support/bits.hpp"

namespace kestrix_test {
namespace {

namespace km = kestrix::math;
namespace pol = kestrix::math::policies;
typedef pol::normalised_policy policy_type;

long double check(long double v, int* err) {
  return with_errno([&] { return pol::checked_narrowing_cast<long double, policy_type>(v, "f<%1%>(%1%)"); }, err);
}

TEST(checked_narrowing_cast, reports) {
  const long double largest_subnormal = from_bits(0x0000, 0x7fffffffffffffffULL);
  struct {
    const char* what;
    long double v;
    int err;
  } cases[] = {
      {"+inf", ld_inf(), ERANGE},
      {"-inf", -ld_inf(), ERANGE},
      {"LDBL_MAX", ld_max(), errno_unchanged},
      {"-LDBL_MAX", -ld_max(), errno_unchanged},
      {"largest subnormal", largest_subnormal, ERANGE},
      {"-largest subnormal", -largest_subnormal, ERANGE},
      {"smallest subnormal", ld_true_min(), ERANGE},
      {"-smallest subnormal", -ld_true_min(), ERANGE},
      {"LDBL_MIN", ld_min(), errno_unchanged},
      {"-LDBL_MIN", -ld_min(), errno_unchanged},
      {"+0", 0.0L, errno_unchanged},
      {"-0", -0.0L, errno_unchanged},
      {"NaN", ld_qnan(), errno_unchanged},
      {"1", 1.0L, errno_unchanged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int err;
    EXPECT_BITS(check(c.v, &err), c.v);  // the value always comes back unchanged
    EXPECT_ERRNO(err, c.err);
  }
}

TEST(raise, values_and_errno) {
  policy_type p;
  int err;
  long double r = with_errno([&] { return pol::raise_domain_error<long double>("f", nullptr, -3.0L, p); }, &err);
  EXPECT_BITS(r, ld_qnan());  // sign clear even for a negative argument
  EXPECT_ERRNO(err, EDOM);
  r = with_errno([&] { return pol::raise_pole_error<long double>("f", "m %1%", -1.0L, p); }, &err);
  EXPECT_BITS(r, ld_qnan());
  EXPECT_ERRNO(err, EDOM);
  r = with_errno([&] { return pol::raise_overflow_error<long double>("f", nullptr, p); }, &err);
  EXPECT_BITS(r, ld_inf());
  EXPECT_ERRNO(err, ERANGE);
  r = with_errno([&] { return pol::raise_underflow_error<long double>("f", nullptr, p); }, &err);
  EXPECT_BITS(r, 0.0L);
  EXPECT_ERRNO(err, ERANGE);
  r = with_errno([&] { return pol::raise_denorm_error<long double>("f", nullptr, -ld_true_min(), p); }, &err);
  EXPECT_BITS(r, -ld_true_min());
  EXPECT_ERRNO(err, ERANGE);
}

TEST(raise, rounding_targets) {
  policy_type p;
  int err;
  struct {
    long double v;
    int i;
    long l;
    long long ll;
    long double ld;
  } cases[] = {
      {ld_qnan(), INT_MIN, LONG_MIN, LLONG_MIN, -ld_max()},
      {ld_inf(), INT_MAX, LONG_MAX, LLONG_MAX, ld_max()},
      {-ld_inf(), INT_MIN, LONG_MIN, LLONG_MIN, -ld_max()},
      {1e30L, INT_MAX, LONG_MAX, LLONG_MAX, ld_max()},
      {0.0L, INT_MIN, LONG_MIN, LLONG_MIN, -ld_max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.v));
    EXPECT_EQ(with_errno([&] { return pol::raise_rounding_error("f", nullptr, c.v, 0, p); }, &err), c.i);
    EXPECT_ERRNO(err, ERANGE);
    EXPECT_EQ(pol::raise_rounding_error("f", nullptr, c.v, 0L, p), c.l);
    EXPECT_EQ(pol::raise_rounding_error("f", nullptr, c.v, 0LL, p), c.ll);
    EXPECT_BITS(pol::raise_rounding_error("f", nullptr, c.v, 0.0L, p), c.ld);
  }
}

TEST(raise, a_call_that_reports_nothing_keeps_errno) {
  int err;
  with_errno([&] { return check(2.0L, &err); }, &err);
  EXPECT_ERRNO(err, errno_unchanged);
}

TEST(precision, limits_and_constants_by_bits) {
  EXPECT_BITS(km::tools::max_value<long double>(), from_bits(0x7ffe, 0xffffffffffffffffULL));
  EXPECT_BITS(km::tools::min_value<long double>(), from_bits(0x0001, 0x8000000000000000ULL));
  EXPECT_BITS(km::tools::epsilon<long double>(), 0x1p-63L);
  EXPECT_BITS(km::tools::log_max_value<long double>(), 11356.0L);
  EXPECT_BITS(km::tools::root_epsilon<long double>(), from_bits(0x3fdf, 0xb504f333f9de6484ULL));
  EXPECT_BITS(km::tools::forth_root_epsilon<long double>(), from_bits(0x3fef, 0x9837f0518db8a96fULL));
  EXPECT_EQ(km::tools::digits<long double>(), 64);
  EXPECT_BITS((pol::get_epsilon<long double, 24>()), 0x1p-23L);
  EXPECT_BITS(km::constants::pi<long double>(), from_bits(0x4000, 0xc90fdaa22168c235ULL));
  EXPECT_BITS(km::constants::euler<long double>(), from_bits(0x3ffe, 0x93c467e37db0c7a5ULL));
  EXPECT_BITS(km::constants::ln_two<long double>(), from_bits(0x3ffe, 0xb17217f7d1cf79acULL));
  EXPECT_BITS(km::constants::half<long double>(), 0.5L);
  // exp(log_max_value) is finite.
  EXPECT_LT(expl(km::tools::log_max_value<long double>()), ld_inf());
}

TEST(sign, sign_and_changesign) {
  EXPECT_EQ(km::sign(-0.0L), 0);
  EXPECT_EQ(km::sign(0.0L), 0);
  EXPECT_EQ(km::sign(-ld_inf()), -1);
  EXPECT_EQ(km::sign(from_bits(0xffff, 0xc000000000000000ULL)), -1);
  EXPECT_EQ(km::sign(ld_qnan()), 1);
  const long double patterns[] = {0.0L, -1.5L, ld_snan(), from_bits(0x7fff, 0), ld_true_min(), -ld_inf()};
  for (long double v : patterns) {
    x87_bits before = to_bits(v), once = to_bits(km::changesign(v));
    EXPECT_EQ(once.se, before.se ^ 0x8000) << describe(v);
    EXPECT_EQ(once.m, before.m) << describe(v);
    EXPECT_BITS(km::changesign(km::changesign(v)), v);
  }
}

TEST(evaluate_polynomial, fixed_points) {
  const long double a7[7] = {3.25L, 1e-3L, -7.0L, 2.0L, 0.125L, 9.0L, -1.0L};
  EXPECT_BITS(km::tools::evaluate_polynomial(a7, 0.0L), 3.25L);
  const long double ones[6] = {1, 1, 1, 1, 1, 1};
  EXPECT_BITS(km::tools::evaluate_polynomial(ones, -1.0L), 0.0L);  // E = 3, O = -3
}

TEST(evaluate_rational, exact_integer_denominators) {
  long double a[17];
  std::uint64_t b[17];
  for (int k = 0; k < 17; ++k) {
    a[k] = 0;
    b[k] = 0;
  }
  a[0] = 0x1p64L - 1;  // exact in the 64-bit significand
  b[0] = ~std::uint64_t(0);
  EXPECT_BITS(km::tools::evaluate_rational(a, b, 0.5L), 1.0L);
  // z = +inf takes the reversed branch with w = +0: a16 / b16.
  a[16] = 3;
  b[16] = 2;
  EXPECT_BITS(km::tools::evaluate_rational(a, b, ld_inf()), 1.5L);
}

// A family of the shape the library's tabled families have: a guarded table
// built by make_big_value and an initializer constructed at load time.
int do_init_calls = 0;

struct demo_initializer : km::tools::load_time_initializer<demo_initializer> {
  static void do_init();
};

long double demo_table_sum() {
  demo_initializer::force_instantiate();
  static const long double t[2] = {KESTRIX_MATH_BIG_CONSTANT(long double, 0.1), KESTRIX_MATH_BIG_CONSTANT(long double, 0.2)};
  return t[0] + t[1];
}

void demo_initializer::do_init() {
  ++do_init_calls;
  demo_table_sum();
}

TEST(initializer, constructed_once_before_main) {
  EXPECT_EQ(do_init_calls, 1);
  EXPECT_BITS(demo_table_sum(), 0.1L + 0.2L);  // the long double literals, not double ones
  EXPECT_EQ(do_init_calls, 1);
}

// A platform call's argument words taken from a value that a loop keeps
// changing in one slot, as lgamma's recurrence forms z - 1, z - 2, ... and
// then takes their logarithms: each pair must be that of the value stored
// last, the sign and exponent word too, which a read through a plain 16-bit
// type was free to take from an earlier store (it did, with z by reference:
// lgamma(4) came out as log 12).
template <class T>
__attribute__((noinline)) T sum_of_logs_below(T& z) {
  T result = 0;
  do {
    kestrix::math::tools::detail::platform_slot args[12];
    unsigned n = 0;
    do {
      z -= 1;
      args[n++] = kestrix::math::tools::detail::slot_now(z);
    } while (z >= 3 && n != 12);
    for (unsigned k = 0; k != n; ++k) result += kestrix::math::tools::platform_logl(args[k]);
  } while (z >= 3);
  return result;
}

TEST(platform_slot, follows_every_store_to_the_value) {
  for (long double start : {4.0L, 5.5L, 14.75L}) {
    long double z = start;
    const long double sum = sum_of_logs_below(z);
    long double expected = 0;
    for (long double v = start - 1; v >= 2; v -= 1) expected += ::logl(v);
    EXPECT_PRED_FORMAT2(bits_equal, sum, expected) << start;
    EXPECT_PRED_FORMAT2(bits_equal, z, start - static_cast<long double>(static_cast<int>(start) - 2)) << start;
  }
}

}  // namespace
}  // namespace kestrix_test
