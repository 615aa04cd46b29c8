// The live entry points as kestrix-calc knows them, each with the platform's
// function of the same name and MPFR's exact value beside it (--compare).
#ifndef KESTRIX_TOOLS_CALC_FUNCTIONS_HPP
#define KESTRIX_TOOLS_CALC_FUNCTIONS_HPP

#include <mpfr.h>

#include <cstddef>

namespace kestrix_calc {

enum class result_kind { floating, integer };

// One implementation of a function: a long double result of one or two
// arguments, or an integer result of one.
struct implementation {
  long double (*f1)(long double);
  long double (*f2)(long double, long double);
  long long (*i1)(long double);
  bool present() const { return f1 || f2 || i1; }
};

// The exact value: rop = f(x, y) (y ignored by one-argument functions)
// rounded once to rop's precision in the direction rnd, with MPFR's
// ternary value. Integer results are given as the exact integer.
typedef int (*exact_fn)(mpfr_ptr rop, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t rnd);

struct function_info {
  const char* name;  // as typed: "erfc"
  int arity;         // 1 or 2
  result_kind kind;
  implementation library;   // kestrix_erfcl
  implementation platform;  // the C library's erfcl; none for gammasgn
  exact_fn exact;
  const char* errno_note;  // one line for --list
};

extern const function_info functions[];
extern const std::size_t function_count;

}  // namespace kestrix_calc

#endif
