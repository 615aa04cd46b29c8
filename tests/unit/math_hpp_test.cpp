// <kestrix/math.hpp>: every short name reaches its own entry point (same
// bits, same errno), and every checked form hands back the entry point's
// value with its report as a std::errc while the caller's errno survives
// the call, whether it held a sentinel or a stale EDOM.
#include <kestrix/math.hpp>

#include <cerrno>
#include <climits>
#include <system_error>
#include <type_traits>

#include "../support/bits.hpp"

namespace kestrix_test {
namespace {

static_assert(std::is_same_v<decltype(kestrix::lround(0.0L)), long>);
static_assert(std::is_same_v<decltype(kestrix::llround(0.0L)), long long>);
static_assert(std::is_same_v<decltype(kestrix::checked::lround(0.0L)), kestrix::result<long>>);
static_assert(std::is_same_v<decltype(kestrix::checked::llround(0.0L)), kestrix::result<long long>>);
static_assert(std::is_same_v<decltype(kestrix::checked::erfc(0.0L).report), std::errc>);
static_assert(noexcept(kestrix::tgamma(0.0L)) && noexcept(kestrix::checked::tgamma(0.0L)));
static_assert(noexcept(kestrix::hypot(0.0L, 0.0L)) && noexcept(kestrix::checked::hypot(0.0L, 0.0L)));

// errno values a caller may hold before a checked call: a value no library
// call writes, and a stale EDOM that a call reporting nothing must not pass
// off as its own report.
constexpr int caller_errnos[] = {errno_sentinel, EDOM};

std::errc report_of(int err) {
  if (err == EDOM) return std::errc::argument_out_of_domain;
  if (err == ERANGE) return std::errc::result_out_of_range;
  return std::errc{};
}

template <class R>
void expect_same(R got, R wanted) {
  if constexpr (std::is_floating_point_v<R>) EXPECT_BITS(got, wanted);
  else EXPECT_EQ(got, wanted);
}

// One case through the three doors: the C entry point (the reference for the
// value; err is the errno it reports, errno_unchanged for none), the plain
// form and the checked form.
template <class R, class... A, class... Args>
void expect_both_forms(const char* what, R (*c)(A...), R (*plain)(A...), kestrix::result<R> (*checked)(A...), int err,
                       Args... args) {
  SCOPED_TRACE(what);
  int c_err;
  const R wanted = with_errno([&] { return c(args...); }, &c_err);
  ASSERT_EQ(c_err, err) << "the table's errno is not what the entry point reports";

  int plain_err;
  expect_same(with_errno([&] { return plain(args...); }, &plain_err), wanted);
  EXPECT_ERRNO(plain_err, err);

  for (int before : caller_errnos) {
    errno = before;
    const kestrix::result<R> r = checked(args...);
    const int after = errno;
    expect_same(r.value, wanted);
    EXPECT_EQ(static_cast<int>(r.report), static_cast<int>(report_of(err))) << "caller's errno " << before;
    EXPECT_EQ(after, before) << "the checked form changed the caller's errno";
  }
}

#define KESTRIX_FORMS(name) kestrix_##name##l, kestrix::name, kestrix::checked::name

TEST(math_hpp, one_argument_functions) {
  const long double inf = ld_inf(), nan = ld_qnan();
  struct {
    const char* what;
    long double (*c)(long double);
    long double (*plain)(long double);
    kestrix::result<long double> (*checked)(long double);
    long double x;
    int err;
  } cases[] = {
      {"acosh(2)", KESTRIX_FORMS(acosh), 2.0L, errno_unchanged},
      {"acosh(0.5): EDOM", KESTRIX_FORMS(acosh), 0.5L, EDOM},
      {"asinh(0.5)", KESTRIX_FORMS(asinh), 0.5L, errno_unchanged},
      {"asinh(-inf): ERANGE", KESTRIX_FORMS(asinh), -inf, ERANGE},
      {"atanh(0.5)", KESTRIX_FORMS(atanh), 0.5L, errno_unchanged},
      {"atanh(1): ERANGE", KESTRIX_FORMS(atanh), 1.0L, ERANGE},
      {"atanh(2): EDOM", KESTRIX_FORMS(atanh), 2.0L, EDOM},
      {"cbrt(-27)", KESTRIX_FORMS(cbrt), -27.0L, errno_unchanged},
      {"cbrt(NaN): EDOM", KESTRIX_FORMS(cbrt), nan, EDOM},
      {"erf(0.5)", KESTRIX_FORMS(erf), 0.5L, errno_unchanged},
      {"erf(LDBL_TRUE_MIN): ERANGE", KESTRIX_FORMS(erf), ld_true_min(), ERANGE},
      {"erfc(0.5)", KESTRIX_FORMS(erfc), 0.5L, errno_unchanged},
      {"erfc(106.6): ERANGE", KESTRIX_FORMS(erfc), 106.6L, ERANGE},
      {"expm1(1)", KESTRIX_FORMS(expm1), 1.0L, errno_unchanged},
      {"expm1(12000): ERANGE", KESTRIX_FORMS(expm1), 12000.0L, ERANGE},
      {"lgamma(0.5)", KESTRIX_FORMS(lgamma), 0.5L, errno_unchanged},
      {"lgamma(-1): EDOM", KESTRIX_FORMS(lgamma), -1.0L, EDOM},
      {"log1p(1)", KESTRIX_FORMS(log1p), 1.0L, errno_unchanged},
      {"log1p(-2): EDOM", KESTRIX_FORMS(log1p), -2.0L, EDOM},
      {"log1p(-1): ERANGE", KESTRIX_FORMS(log1p), -1.0L, ERANGE},
      {"round(-2.5)", KESTRIX_FORMS(round), -2.5L, errno_unchanged},
      {"round(NaN): ERANGE", KESTRIX_FORMS(round), nan, ERANGE},
      {"tgamma(0.5)", KESTRIX_FORMS(tgamma), 0.5L, errno_unchanged},
      {"tgamma(-1): EDOM", KESTRIX_FORMS(tgamma), -1.0L, EDOM},
      {"tgamma(2000): ERANGE", KESTRIX_FORMS(tgamma), 2000.0L, ERANGE},
      {"trunc(-2.5)", KESTRIX_FORMS(trunc), -2.5L, errno_unchanged},
      {"trunc(+inf): ERANGE", KESTRIX_FORMS(trunc), inf, ERANGE},
  };
  for (const auto& t : cases) expect_both_forms(t.what, t.c, t.plain, t.checked, t.err, t.x);
}

TEST(math_hpp, two_argument_functions) {
  const long double inf = ld_inf(), nan = ld_qnan();
  struct {
    const char* what;
    long double (*c)(long double, long double);
    long double (*plain)(long double, long double);
    kestrix::result<long double> (*checked)(long double, long double);
    long double x, y;
    int err;
  } cases[] = {
      {"copysign(2, -0)", KESTRIX_FORMS(copysign), 2.0L, -0.0L, errno_unchanged},
      {"fmax(1, 2)", KESTRIX_FORMS(fmax), 1.0L, 2.0L, errno_unchanged},
      {"fmax(NaN, -1)", KESTRIX_FORMS(fmax), nan, -1.0L, errno_unchanged},
      {"fmin(1, 2)", KESTRIX_FORMS(fmin), 1.0L, 2.0L, errno_unchanged},
      {"hypot(3, 4)", KESTRIX_FORMS(hypot), 3.0L, 4.0L, errno_unchanged},
      {"hypot(inf, NaN): ERANGE", KESTRIX_FORMS(hypot), inf, nan, ERANGE},
      {"hypot(LDBL_MAX, LDBL_MAX): ERANGE", KESTRIX_FORMS(hypot), ld_max(), ld_max(), ERANGE},
      {"nextafter(1, 2)", KESTRIX_FORMS(nextafter), 1.0L, 2.0L, errno_unchanged},
      {"nextafter(LDBL_MAX, inf): ERANGE", KESTRIX_FORMS(nextafter), ld_max(), inf, ERANGE},
      {"nextafter(NaN, 1): EDOM", KESTRIX_FORMS(nextafter), nan, 1.0L, EDOM},
      {"nexttoward(1, 0)", KESTRIX_FORMS(nexttoward), 1.0L, 0.0L, errno_unchanged},
      {"nexttoward(1, NaN): EDOM", KESTRIX_FORMS(nexttoward), 1.0L, nan, EDOM},
  };
  for (const auto& t : cases) expect_both_forms(t.what, t.c, t.plain, t.checked, t.err, t.x, t.y);
}

TEST(math_hpp, integer_rounding) {
  const long double nan = ld_qnan();
  struct {
    const char* what;
    long double x;
    long long wanted;
    int err;
  } cases[] = {
      {"2.5", 2.5L, 3, errno_unchanged},
      {"-2.5", -2.5L, -3, errno_unchanged},
      {"1e30: ERANGE", 1e30L, LLONG_MAX, ERANGE},
      {"-1e30: ERANGE", -1e30L, LLONG_MIN, ERANGE},
      {"NaN: ERANGE", nan, LLONG_MIN, ERANGE},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    expect_both_forms("lround", KESTRIX_FORMS(lround), t.err, t.x);
    expect_both_forms("llround", KESTRIX_FORMS(llround), t.err, t.x);
    EXPECT_EQ(kestrix::lround(t.x), static_cast<long>(t.wanted));
    EXPECT_EQ(kestrix::checked::llround(t.x).value, t.wanted);
  }
}

// An entry point that reports nothing but leaves another errno value behind,
// as the runtime's guard of a table can on a contended first call (EAGAIN
// from its futex wait): no report, and the caller's errno back.
long double leaves_eagain(long double x) {
  errno = EAGAIN;
  return x;
}

TEST(math_hpp, another_errno_value_is_no_report) {
  errno = errno_sentinel;
  const kestrix::result<long double> r = kestrix::checked::detail::call<leaves_eagain>(1.5L);
  EXPECT_EQ(errno, errno_sentinel);
  EXPECT_BITS(r.value, 1.5L);
  EXPECT_EQ(static_cast<int>(r.report), 0);
}

// The case of the manual: tgamma at a pole through the checked form.
TEST(math_hpp, checked_tgamma_at_a_pole) {
  errno = errno_sentinel;
  const auto [value, report] = kestrix::checked::tgamma(-1.0L);
  EXPECT_EQ(errno, errno_sentinel);
  EXPECT_BITS(value, ld_qnan());
  EXPECT_TRUE(report == std::errc::argument_out_of_domain);
  EXPECT_TRUE(kestrix::checked::tgamma(3.0L).report == std::errc{});
  EXPECT_BITS(kestrix::checked::tgamma(3.0L).value, 2.0L);
}

}  // namespace
}  // namespace kestrix_test
