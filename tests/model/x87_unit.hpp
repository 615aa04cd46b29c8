// The x87 unit's own arithmetic, one operation per call (out of line, so
// that nothing is folded or fused): what the models' steps must equal, and
// what decides an operation on NaN operands.
#ifndef KESTRIX_TESTS_MODEL_X87_UNIT_HPP
#define KESTRIX_TESTS_MODEL_X87_UNIT_HPP

namespace kestrix_model {
namespace unit {

__attribute__((noinline)) inline long double add(long double a, long double b) { return a + b; }
__attribute__((noinline)) inline long double sub(long double a, long double b) { return a - b; }
__attribute__((noinline)) inline long double mul(long double a, long double b) { return a * b; }
__attribute__((noinline)) inline long double div(long double a, long double b) { return a / b; }
__attribute__((noinline)) inline long double sqrt(long double a) {
  long double r;
  __asm__("fsqrt" : "=t"(r) : "0"(a));
  return r;
}

}  // namespace unit
}  // namespace kestrix_model

#endif
