// An independent model of every method, for bit-for-bit comparison with the
// library: each family's algorithm written out step by step with MPFR at
// 64-bit precision in the x87 format's exponent range (gradual underflow
// included), one rounding to nearest per operation, in the order the method
// performs them, with the same branches at the same thresholds, and the
// platform's expl, logl, log1pl, powl, sinl, floorl, ceill, frexpl, ldexpl
// called exactly where the method calls them. A model also says which errno
// each argument leaves.
#ifndef KESTRIX_TESTS_MODEL_MODEL_HPP
#define KESTRIX_TESTS_MODEL_MODEL_HPP

#include <mpfr.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kestrix_model {

// What one call leaves: its value and errno (0: untouched, EDOM or ERANGE).
// The integer-valued functions (lround, llround) carry their result in
// `integer`, `value` unused.
struct outcome {
  long double value = 0;
  int error = 0;
  long long integer = 0;
};

// One binary80 value held in MPFR: 64 bits of precision. Every operation
// rounds once to nearest within the x87 exponent range (2^-16445 to
// LDBL_MAX, subnormals as the format has them, overflow to infinity), so a
// chain of them is the chain of x87 operations written one per statement.
class m64 {
 public:
  m64();
  m64(long double v);  // exact
  m64(const m64& o);
  m64& operator=(const m64& o);
  ~m64();

  // Exact. A value that no arithmetic has touched since it came from a long
  // double (through copies, negation and abs) keeps its ten bytes, as a
  // value loaded and stored by the unit does: a pseudo-denormal stays one,
  // a signalling NaN stays signalling. Arithmetic results are canonical.
  long double ld() const;
  bool is_nan() const;  // any encoding the unit treats as a NaN
  mpfr_srcptr get() const { return v_; }
  mpfr_ptr get() { return v_; }

  // The result of an MPFR operation already written into this value at 64
  // bits with ternary t, brought into the x87 range (overflow, subnormal
  // rounding); the raw MPFR interface for steps the operators do not cover.
  // A NaN result is the unit's default NaN (an invalid operation).
  void settle(int t);

 private:
  void init();
  mpfr_t v_;
  mp_limb_t limb_[1];  // the 64-bit significand in place: no allocation per step
  long double raw_ = 0;  // the bits, while has_raw_; always for a NaN
  bool has_raw_ = false;
};

m64 operator+(const m64& a, const m64& b);
m64 operator-(const m64& a, const m64& b);
m64 operator*(const m64& a, const m64& b);
m64 operator/(const m64& a, const m64& b);
m64 operator-(const m64& a);  // exact: the sign bit flipped (fchs), any encoding
m64 abs(const m64& a);        // exact: the sign bit cleared (fabs), any encoding
m64 sqrt(const m64& a);       // the x87 unit's correctly rounded square root
bool operator<(const m64& a, const m64& b);
bool operator>(const m64& a, const m64& b);
bool operator<=(const m64& a, const m64& b);
bool operator>=(const m64& a, const m64& b);
bool operator==(const m64& a, const m64& b);
bool operator!=(const m64& a, const m64& b);  // true when either is a NaN
bool is_finite(const m64& v);                 // equal to itself and |v| < inf, as isfinite
bool is_subnormal(const m64& v);              // nonzero and |v| < LDBL_MIN

// A platform function called where the method calls it: the argument leaves
// as a long double, the result comes back exactly. errno is saved and
// restored around the call: what the method reports is the model's to say,
// never the platform's side effect.
m64 platform(long double (*f)(long double), const m64& a);
m64 platform(long double (*f)(long double, long double), const m64& a, const m64& b);
m64 platform(long double (*f)(long double, int*), const m64& a, int* e);  // frexpl
m64 platform(long double (*f)(long double, int), const m64& a, int n);    // ldexpl

// Decimal text rounded to nearest binary80, as the compiler reads a long
// double literal (a coefficient written as decimal text).
m64 literal(const char* text);
std::vector<m64> literals(std::initializer_list<const char*> texts);  // a coefficient table, index 0 first

// The library's evaluators, in their fixed order. evaluate_polynomial: a[0]
// the constant term; the even and the odd chain each by Horner's rule in
// z*z from its highest coefficient, the odd chain times z after its last
// addition, then the two chains added (the counts 6 to 9 of the method).
// evaluate_rational: first-order Horner in z for z <= 1, else in 1/z with
// the coefficients reversed (a NaN z too); the denominator's 64-bit integers
// converted exactly; then P / Q.
m64 evaluate_polynomial(const std::vector<m64>& a, const m64& z);
m64 evaluate_rational(const std::vector<m64>& a, const std::vector<unsigned long long>& b, const m64& z);

// The reports' values and the final check of the standard path. A domain
// or pole report returns report_nan(), 0x7fff:c000000000000000, with EDOM;
// an overflow report +inf with ERANGE.
long double report_nan();
// checked_narrowing_cast: an infinite value, or a nonzero one below LDBL_MIN
// in magnitude, is returned with ERANGE; anything else (NaNs, zeros, normal
// values) passes with `error`, the report already made on the way, if any.
// The value keeps its bits either way.
outcome checked_narrowing_cast(const m64& v, int error = 0);

// A family's model of one function: the C name without prefix and suffix
// ("erfc"), its model, and the points where the method changes path
// (comparison constants, interval and table bounds, tiny-argument bounds,
// overflow limits): the comparison checks each point and its neighbours.
// For two-argument functions the points are x values paired with a few y
// (and y values paired with a few x); branch_pairs are (x, y) points where
// the method's test involves both, each stepped in x and in y.
// `integer`: the result is outcome::integer (lround, llround).
struct model_entry {
  const char* name;
  outcome (*unary)(long double x) = nullptr;
  outcome (*binary)(long double x, long double y) = nullptr;
  std::vector<long double> branch_points = {};
  std::vector<std::pair<long double, long double>> branch_pairs = {};
  bool integer = false;
};

// Each family's models, in a file of its own under tests/model/.
std::vector<model_entry> rounding_models();            // trunc, round, lround, llround, fmax, fmin, copysign
std::vector<model_entry> elementary_models();          // cbrt, hypot, nextafter, nexttoward
std::vector<model_entry> inverse_hyperbolic_models();  // acosh, asinh, atanh
std::vector<model_entry> exp_log_models();             // log1p, expm1
std::vector<model_entry> erf_models();                 // erf, erfc
std::vector<model_entry> gamma_models();               // tgamma, lgamma

const std::vector<model_entry>& all_models();
const model_entry* find_model(const std::string& name);

}  // namespace kestrix_model

#endif
