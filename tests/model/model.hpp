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

#include <string>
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

  long double ld() const;  // exact
  mpfr_srcptr get() const { return v_; }
  mpfr_ptr get() { return v_; }

  // The result of an MPFR operation already written into this value at 64
  // bits with ternary t, brought into the x87 range (overflow, subnormal
  // rounding); the raw MPFR interface for steps the operators do not cover.
  void settle(int t);

 private:
  mpfr_t v_;
};

m64 operator+(const m64& a, const m64& b);
m64 operator-(const m64& a, const m64& b);
m64 operator*(const m64& a, const m64& b);
m64 operator/(const m64& a, const m64& b);
m64 operator-(const m64& a);  // exact
m64 sqrt(const m64& a);       // the x87 unit's correctly rounded square root
bool operator<(const m64& a, const m64& b);
bool operator>(const m64& a, const m64& b);
bool operator<=(const m64& a, const m64& b);
bool operator>=(const m64& a, const m64& b);
bool operator==(const m64& a, const m64& b);

// A platform function called where the method calls it: the argument leaves
// as a long double, the result comes back exactly. errno is saved and
// restored around the call: what the method reports is the model's to say,
// never the platform's side effect.
m64 platform(long double (*f)(long double), const m64& a);
m64 platform(long double (*f)(long double, long double), const m64& a, const m64& b);

// Decimal text rounded to nearest binary80, as the compiler reads a long
// double literal (a coefficient written as decimal text).
m64 literal(const char* text);

// A family's model of one function: the C name without prefix and suffix
// ("erfc"), its model, and the points where the method changes path
// (comparison constants, interval and table bounds, tiny-argument bounds,
// overflow limits): the comparison checks each point and its neighbours.
// For two-argument functions the points are x values paired with a few y.
struct model_entry {
  const char* name;
  outcome (*unary)(long double x) = nullptr;
  outcome (*binary)(long double x, long double y) = nullptr;
  std::vector<long double> branch_points = {};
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
