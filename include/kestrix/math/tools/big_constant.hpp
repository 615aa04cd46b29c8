// Coefficients written as decimal text, and the load-time initializer pattern.
//
// A coefficient table is a function-local `static const` array inside the
// routine that uses it. Its elements come from make_big_value, which is kept
// out of line so that the table is built at run time, once, under the C++
// runtime's thread-safe guard for function-local statics; after that the cost
// on the call path is a test of the guard's first byte. Each tabled family
// adds an initializer object (below) that evaluates the family at arguments
// reaching every table while the library loads, so a client call finds them
// built.
#ifndef KESTRIX_MATH_TOOLS_BIG_CONSTANT_HPP
#define KESTRIX_MATH_TOOLS_BIG_CONSTANT_HPP

#include <kestrix/math/tools/config.hpp>
#include <kestrix/math/tools/x87_bits.hpp>

namespace kestrix {
namespace math {
namespace tools {

// Selects the long double form of make_big_value: the value is already the
// extended value nearest the text, which travels beside it unparsed.
struct big_value_is_native {};
struct big_value_is_extended {};

#ifdef KESTRIX_MATH_RECORD_COEFFICIENTS
// Test builds define this to see every (value, text) pair a table is built
// from, with the header and line that wrote it (the line only orders a
// header's coefficients).
void record_coefficient(long double value, const char* text, const char* file, int line);
#endif

template <class T>
__attribute__((noinline)) T make_big_value(long double value, const char* text, big_value_is_native,
                                           big_value_is_extended
#ifdef KESTRIX_MATH_RECORD_COEFFICIENTS
                                           ,
                                           const char* file = __builtin_FILE(), int line = __builtin_LINE()
#endif
) {
#ifdef KESTRIX_MATH_RECORD_COEFFICIENTS
  record_coefficient(value, text, file, line);
#else
  (void)text;
#endif
  return value;
}

// A table element as two doubles whose sum is the long double element
// exactly, for tables read on a hot path. The unit's 10-byte load (fldt) of
// a coefficient costs several cycles of issue on these machines, about 2 ns
// each in a polynomial's stream of loads, where an 8-byte load (fldl) and an
// 8-byte load-and-add (faddl) together cost a fraction of it. hi is the
// element rounded to double (53 bits), lo = c - hi has at most 11
// significant bits (a multiple of c's last place, within half of hi's), so
// both are exact doubles, under any rounding the loader's environment has;
// and hi + lo, rounded to the 64 bits of the library's control word, is c
// itself. The element reads as that sum: tables of these go to the same
// evaluators, with the same bits.
struct split_coefficient {
  double hi, lo;
  split_coefficient(long double c) : hi(static_cast<double>(c)), lo(static_cast<double>(c - hi)) {}
  KESTRIX_MATH_FORCEINLINE operator long double() const { return static_cast<long double>(hi) + lo; }
};

// A scalar constant on a hot path, read the same way: c (a constant of the
// compilation, folded into its two doubles) is the unit's exact sum of two
// 8-byte loads instead of one 10-byte load. opaque keeps the compiler from
// folding the sum back into c.
KESTRIX_MATH_FORCEINLINE long double split_constant(long double c) {
  const split_coefficient s(c);
  return opaque(s.hi) + s.lo;
}

// The element type of a hot table of T: split_coefficient for long double,
// T itself for any other type (the tests' recording wrapper, which reads the
// tables as stored).
template <class T> struct hot_table_element {
  typedef T type;
};
template <> struct hot_table_element<long double> {
  typedef split_coefficient type;
};

// Initializer objects. Family F derives F_initializer from this template and
// gives it a static do_init(). The static member `initializer` is constructed
// by the loader, once (its guard is the one-shot flag); force_instantiate()
// makes a routine depend on it, so that wherever the routine is linked the
// load-time construction is too. At run time the call does nothing.
template <class Family>
struct load_time_initializer {
  struct init {
    init() { Family::do_init(); }
    void force_instantiate() const {}
  };
  static const init initializer;
  static void force_instantiate() { initializer.force_instantiate(); }
};

template <class Family>
const typename load_time_initializer<Family>::init load_time_initializer<Family>::initializer;

}  // namespace tools
}  // namespace math
}  // namespace kestrix

// One table element from its decimal text: the long double literal of the
// same digits, and the digits themselves.
#define KESTRIX_MATH_BIG_CONSTANT(T, x)                                                        \
  ::kestrix::math::tools::make_big_value<T>(x##L, #x, ::kestrix::math::tools::big_value_is_native(), \
                                            ::kestrix::math::tools::big_value_is_extended())

#endif
