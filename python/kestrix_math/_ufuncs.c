/* The ufunc machinery of kestrix_math: inner loops taking the library's
 * entry point as their data, and make_ufunc, which the package's function
 * table calls once per function.
 *
 * Types. A real function has one loop per element type, long double,
 * double and float, written once (REAL_LOOPS) for all three: each element is
 * converted exactly to long double, computed by the same entry point, and
 * rounded once to the element type. That one rounding is where a double or
 * float result overflows or underflows although the long double one did
 * not: a finite result that rounds to +-inf raises overflow, a nonzero one
 * that the rounding changes into a subnormal or a zero raises underflow
 * (tiny and inexact, as IEEE 754 has it: an argument passed on, as fmax does,
 * or a subnormal hypot exactly representable raises nothing). The long
 * double loop has no rounding and no such check.
 *
 * Reports. Every element's errno report becomes a NumPy floating-point
 * error: EDOM -> invalid; ERANGE with an infinite result -> divide for a
 * pole (a finite argument of a function whose only infinite reports from
 * finite arguments are its poles: log1p(-1), atanh(+-1)), else overflow;
 * ERANGE with a zero or subnormal result -> underflow; any other ERANGE is a
 * rounding report (trunc and round return +-LDBL_MAX, lround and llround a
 * clamped integer) -> invalid. An element with a report raises that error
 * alone, whatever its rounding to a narrower type does. The library's own
 * x87 and SSE arithmetic leaves status flags behind (inexact everywhere,
 * invalid for a signalling NaN or an unnormal operand, underflow inside tiny
 * intermediate products), and so does the rounding to double or float:
 * none of those may reach NumPy, whose check after the call reads the x87
 * status word as well as MXCSR. So a loop saves the caller's flags and
 * errno once and clears errno; it reads errno after each element and clears
 * it again only after a report, since a call that reports nothing leaves
 * errno as it was. On leaving it puts the caller's flags and errno back and
 * raises exactly the mapped errors through NumPy's own
 * npy_set_floatstatus_*. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <numpy/arrayobject.h>
#include <numpy/npy_math.h>
#include <numpy/ufuncobject.h>

#include <kestrix/math.h>

#include <dlfcn.h>
#include <emmintrin.h>
#include <errno.h>
#include <float.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#if !defined(__x86_64__) || LDBL_MANT_DIG != 64
#error "kestrix_math needs the x87 80-bit long double of x86-64"
#endif

enum { REPORT_INVALID = 1u, REPORT_OVERFLOW = 2u, REPORT_UNDERFLOW = 4u, REPORT_DIVIDE = 8u };

/* What a function's table entry tells its loops (make_ufunc's flags). */
enum {
  POLES_DIVIDE = 1u,    /* an infinite report from a finite argument is a pole */
  LONGDOUBLE_ONLY = 2u, /* refuses an output other than long double */
};

/* x87 exception flags: invalid, denormal operand, zero divide, overflow,
 * underflow, precision. fenv's FE_ALL_EXCEPT leaves out the denormal flag,
 * which the library's arithmetic on subnormal operands sets. */
#define X87_FLAGS 0x3f

typedef struct {
  int *errno_slot; /* this thread's errno, located once per loop */
  int saved_errno;
  unsigned short x87_flags;
  unsigned int mxcsr;
} report_scope;

static inline void scope_enter(report_scope *s) {
  unsigned short status;
  s->errno_slot = &errno;
  s->saved_errno = *s->errno_slot;
  *s->errno_slot = 0;
  __asm__ volatile("fnstsw %0" : "=am"(status));
  s->x87_flags = status & X87_FLAGS;
  __asm__ volatile("stmxcsr %0" : "=m"(s->mxcsr));
}

/* The x87 status word cannot be written directly: setting flags back goes
 * through the stored environment. Only needed when the caller had flags set
 * on entry (a later buffer of the same ufunc call, or flags of its own). */
static void restore_x87_flags(unsigned short flags) {
  struct {
    unsigned short control, pad0, status, pad1;
    unsigned int rest[5];
  } env;
  __asm__ volatile("fnstenv %0" : "=m"(env));
  env.status = (unsigned short)(env.status | flags);
  __asm__ volatile("fldenv %0" : : "m"(env));
}

static inline void scope_leave(report_scope *s, unsigned reports) {
  __asm__ volatile("fnclex");
  __asm__ volatile("ldmxcsr %0" : : "m"(s->mxcsr));
  if (s->x87_flags) restore_x87_flags(s->x87_flags);
  if (reports & REPORT_INVALID) npy_set_floatstatus_invalid();
  if (reports & REPORT_OVERFLOW) npy_set_floatstatus_overflow();
  if (reports & REPORT_UNDERFLOW) npy_set_floatstatus_underflow();
  if (reports & REPORT_DIVIDE) npy_set_floatstatus_divbyzero();
  *s->errno_slot = s->saved_errno;
}

/* The data of every loop of one ufunc. */
typedef struct {
  void *entry; /* the entry point */
  unsigned flags;
  int exact; /* the exact function computed in narrow types (exact_kind), or -1 */
} entry_data;

/* The NumPy error of one report with a long double result. The library
 * reports only EDOM and ERANGE; any other errno value is a platform call's
 * side effect, not a report (the C++ runtime's guard of a function-local
 * static, contended on its first use, leaves EAGAIN from its futex wait). */
static unsigned report_of(int error, long double r, unsigned flags, int finite_argument) {
  if (error == EDOM) return REPORT_INVALID;
  if (error != ERANGE) return 0;
  if (isinf(r)) return (flags & POLES_DIVIDE) && finite_argument ? REPORT_DIVIDE : REPORT_OVERFLOW;
  if (fabsl(r) < LDBL_MIN) return REPORT_UNDERFLOW;
  return REPORT_INVALID;
}

/* The error of one element that left the common path: its report, or else
 * that of rounding its result r to o, a double or float outside its type's
 * normal range (both as long double, exactly). */
static unsigned element_report(int error, long double r, long double o, unsigned flags, int finite_argument) {
  if (error) return report_of(error, r, flags, finite_argument);
  if (isnan(o)) return 0;
  if (isinf(o)) return isinf(r) ? 0 : REPORT_OVERFLOW;
  return o != r ? REPORT_UNDERFLOW : 0;
}

/* finite_<c>(x): whether a double or float is finite, on its bits (its
 * exponent field not all ones). */
#define EXPONENT_MASK_d UINT64_C(0x7ff0000000000000)
#define EXPONENT_MASK_f UINT32_C(0x7f800000)
#define FINITE(C, T, UINT)                                 \
  static inline int finite_##C(T x) {                      \
    UINT b;                                                \
    memcpy(&b, &x, sizeof b);                              \
    return (b & EXPONENT_MASK_##C) != EXPONENT_MASK_##C;   \
  }
FINITE(d, double, uint64_t)
FINITE(f, float, uint32_t)

/* argument_finite_<c>(p): isfinite of the element at p, on its bits, so
 * that it is known before the output, which may be the same element, is
 * written. For long double, as the unit's comparison finds it: an
 * unnormal (exponent field nonzero, integer bit clear) is no number. */
static inline int argument_finite_d(const char *p) {
  double x;
  memcpy(&x, p, sizeof x);
  return finite_d(x);
}
static inline int argument_finite_f(const char *p) {
  float x;
  memcpy(&x, p, sizeof x);
  return finite_f(x);
}
static inline int argument_finite_g(const char *p) {
  uint64_t m;
  uint16_t se;
  memcpy(&m, p, 8);
  memcpy(&se, p + 8, 2);
  const unsigned e = se & 0x7fffu;
  return e != 0x7fffu && (e == 0 || (m >> 63));
}

/* store_<c>(p, r): r rounded once to the element type, stored at p by the
 * unit itself (fstl, fsts, fstpt), where the compiler would store it to
 * the stack, reload it into an SSE register and store that. */
static inline void store_d(char *p, long double r) { __asm__("fstl %0" : "=m"(*(double *)p) : "t"(r)); }
static inline void store_f(char *p, long double r) { __asm__("fsts %0" : "=m"(*(float *)p) : "t"(r)); }
static inline void store_g(char *p, long double r) { *(long double *)p = r; }

/* stored_outside_<c>(p): whether the element of the type whose NumPy
 * character is c that was just stored at p is outside the normal range (a
 * zero, subnormal, infinity or NaN), where the rounding to a narrower type
 * may have overflowed or underflowed: an integer test of its exponent field,
 * read back from the output: a load of the unit's own 8- or 4-byte store
 * and three integer operations, which hold the next element's call back
 * less than two comparisons of the long double result with the type's
 * limits in the unit do. The long double loop rounds nothing and tests
 * nothing. */
#define STORED_OUTSIDE(C, BITS, MANT, EMAX)                              \
  static inline int stored_outside_##C(const char *p) {                  \
    BITS bits;                                                           \
    memcpy(&bits, p, sizeof bits);                                       \
    return ((unsigned)(bits >> (MANT)) & (EMAX)) - 1u >= (EMAX) - 1u;    \
  }
STORED_OUTSIDE(d, uint64_t, 52, 0x7ffu)
STORED_OUTSIDE(f, uint32_t, 23, 0xffu)
static inline int stored_outside_g(const char *p) {
  (void)p;
  return 0;
}

typedef long double (*fn_g_g)(long double);
typedef long double (*fn_gg_g)(long double, long double);
typedef long (*fn_g_l)(long double);
typedef long long (*fn_g_q)(long double);

/* Passing an element to the entry point. A long double argument travels in
 * memory; converted from a double or float by the x87 unit (fld) it would
 * reach the entry point's slot by a 10-byte store (fstpt), which the entry
 * point's own 8-byte loads of its argument cannot take from the store
 * buffer: they wait for it to retire. So the narrow elements are converted
 * on their bits, exactly as fld converts them (a signalling NaN quieted,
 * its payload and sign kept; a subnormal normalised), and the two halves of
 * the slot are passed as the calling convention's stack words: the entry
 * point called as a function of six integer arguments, which travel in
 * registers and which it ignores, and then one 8-byte integer per half of
 * each long double slot. A long double element is passed from where it
 * lies, by integer moves. */
typedef uint64_t word;
typedef long double (*fn_w_g)(word, word, word, word, word, word, word, word);
typedef long double (*fn_ww_g)(word, word, word, word, word, word, word, word, word, word);

typedef struct {
  word m, se;
} slot;

static inline slot slot_of_bits(uint64_t sign, unsigned e, uint64_t frac, unsigned emax, int bias,
                                int frac_bits) {
  slot s;
  if (__builtin_expect(e - 1u < emax - 1u, 1)) { /* normal */
    s.m = (UINT64_C(1) << 63) | (frac << (63 - frac_bits));
    s.se = sign | (word)(e - bias + 16383);
  } else if (e == emax) { /* infinity, NaN (quieted) */
    s.m = (UINT64_C(1) << 63) | (frac << (63 - frac_bits)) | (frac ? UINT64_C(1) << 62 : 0);
    s.se = sign | 0x7fff;
  } else if (frac) { /* subnormal: frac 2^(1 - bias - frac_bits), normalised */
    const int z = __builtin_clzll(frac);
    s.m = frac << z;
    s.se = sign | (word)(16383 + 63 + 1 - bias - frac_bits - z);
  } else {
    s.m = 0;
    s.se = sign;
  }
  return s;
}

static inline slot slot_of_d(const char *p) {
  uint64_t b;
  memcpy(&b, p, 8);
  return slot_of_bits((b >> 48) & 0x8000, (unsigned)(b >> 52) & 0x7ff, b & ((UINT64_C(1) << 52) - 1), 0x7ff,
                      1023, 52);
}

static inline slot slot_of_f(const char *p) {
  uint32_t b;
  memcpy(&b, p, 4);
  return slot_of_bits((b >> 16) & 0x8000, (b >> 23) & 0xff, b & ((UINT32_C(1) << 23) - 1), 0xff, 127, 23);
}

static inline long double call_g(const void *entry, const char *x) { return ((fn_g_g)entry)(*(const long double *)x); }
static inline long double call_gg(const void *entry, const char *x, const char *y) {
  return ((fn_gg_g)entry)(*(const long double *)x, *(const long double *)y);
}
#define NARROW_CALLS(C)                                                                                  \
  static inline long double call_##C(const void *entry, const char *x) {                               \
    const slot a = slot_of_##C(x);                                                                      \
    return ((fn_w_g)entry)(a.m, a.se, a.m, a.se, a.m, a.se, a.m, a.se);                                 \
  }                                                                                                     \
  static inline long double call_##C##C(const void *entry, const char *x, const char *y) {             \
    const slot a = slot_of_##C(x), b = slot_of_##C(y);                                                  \
    return ((fn_ww_g)entry)(a.m, a.se, a.m, a.se, a.m, a.se, a.m, a.se, b.m, b.se);                     \
  }
NARROW_CALLS(d)
NARROW_CALLS(f)

/* One element of the one- and two-argument loops over elements of type T,
 * NumPy character C: the entry point's result rounded once to T, its report
 * (or the rounding's) added to *reports. Loads of long double are fld of ten
 * bytes, exact for every encoding, signalling NaNs and unnormals included;
 * the narrow elements are converted exactly (call_<c>). */
#define REAL_ELEMENTS(C, T)                                                                            \
  static inline void one_##C(const entry_data *d, const char *in, char *out, report_scope *scope,     \
                             unsigned *reports) {                                                     \
    const int finite_argument = argument_finite_##C(in);                                              \
    const long double r = call_##C(d->entry, in);                                                     \
    store_##C(out, r);                                                                                \
    if (__builtin_expect((*scope->errno_slot != 0) | stored_outside_##C(out), 0)) {                   \
      *reports |= element_report(*scope->errno_slot, r, *(const T *)out, d->flags, finite_argument);  \
      *scope->errno_slot = 0;                                                                         \
    }                                                                                                 \
  }                                                                                                   \
  static inline void two_##C(const entry_data *d, const char *in1, const char *in2, char *out,        \
                             report_scope *scope, unsigned *reports) {                                \
    const long double r = call_##C##C(d->entry, in1, in2);                                            \
    store_##C(out, r);                                                                                \
    if (__builtin_expect((*scope->errno_slot != 0) | stored_outside_##C(out), 0)) {                   \
      *reports |= element_report(*scope->errno_slot, r, *(const T *)out, d->flags, 0);                \
      *scope->errno_slot = 0;                                                                         \
    }                                                                                                 \
  }

#define REAL_LOOPS(C, T)                                                                                \
  REAL_ELEMENTS(C, T)                                                                                   \
  static void loop_##C(char **args, npy_intp const *dimensions, npy_intp const *steps, void *data) {    \
    const entry_data *d = data;                                                                         \
    const npy_intp n = dimensions[0], is = steps[0], os = steps[1];                                     \
    char *in = args[0], *out = args[1];                                                                 \
    unsigned reports = 0;                                                                               \
    report_scope scope;                                                                                 \
    scope_enter(&scope);                                                                                \
    for (npy_intp i = 0; i < n; ++i, in += is, out += os) one_##C(d, in, out, &scope, &reports);        \
    scope_leave(&scope, reports);                                                                       \
  }                                                                                                     \
  static void loop_##C##C(char **args, npy_intp const *dimensions, npy_intp const *steps, void *data) { \
    const entry_data *d = data;                                                                         \
    const npy_intp n = dimensions[0], is1 = steps[0], is2 = steps[1], os = steps[2];                    \
    char *in1 = args[0], *in2 = args[1], *out = args[2];                                                \
    unsigned reports = 0;                                                                               \
    report_scope scope;                                                                                 \
    scope_enter(&scope);                                                                                \
    for (npy_intp i = 0; i < n; ++i, in1 += is1, in2 += is2, out += os)                                 \
      two_##C(d, in1, in2, out, &scope, &reports);                                                      \
    scope_leave(&scope, reports);                                                                       \
  }
REAL_LOOPS(g, long double)
REAL_LOOPS(d, double)
REAL_LOOPS(f, float)

/* The exact functions on double and float, computed in the element's own
 * type where that gives the library's bits: the result of each is exact (an
 * integer, or one of the arguments with a sign moved), so rounding the long
 * double result to the element type changes nothing, and for these elements
 * the method reports nothing. They are
 *   trunc, round   a finite x: below 2^52 (2^23 for float) in magnitude the
 *                  integer part of |x| with x's sign (trunc of (-1, 0) is
 *                  -0); round steps away from zero when the exact remainder
 *                  is at least one half, and gives +0 for |x| < 0.5
 *                  whatever the sign, as the method does; above, x is
 *                  integral already;
 *   copysign       a finite x: x's magnitude with y's sign bit (y's sign
 *                  survives the conversion, a NaN's included);
 *   fmax, fmin     two finite arguments: the comparison of the method, x
 *                  when they compare equal (fmax(-0, +0) is -0).
 * Every other element (NaNs, infinities) goes through the entry point as
 * in the generic loop, with the same value, report and NumPy error. The
 * first pass is free of branches on the data; the second, taken only where
 * the first met such an element, redoes those through the entry point. The
 * flags of the first pass's arithmetic (inexact, invalid for a comparison
 * with a NaN) are dropped with the rest at the scope's end. */
enum exact_kind { EXACT_TRUNC, EXACT_ROUND, EXACT_COPYSIGN, EXACT_FMAX, EXACT_FMIN };

/* The floors below, on SSE2 registers: the correction's comparison as a
 * mask, since a branch on it is as unpredictable as the data. */
static inline double floor_d(double a) {
  const __m128d v = _mm_set_sd(a), limit = _mm_set_sd(0x1p52);
  const __m128d t = _mm_sub_sd(_mm_add_sd(v, limit), limit);
  return _mm_cvtsd_f64(_mm_sub_sd(t, _mm_and_pd(_mm_cmpgt_sd(t, v), _mm_set_sd(1.0))));
}
static inline float floor_f(float a) {
  const __m128 v = _mm_set_ss(a), limit = _mm_set_ss(0x1p23f);
  const __m128 t = _mm_sub_ss(_mm_add_ss(v, limit), limit);
  return _mm_cvtss_f32(_mm_sub_ss(t, _mm_and_ps(_mm_cmpgt_ss(t, v), _mm_set_ss(1.0f))));
}

/* The same computations on SSE2 vectors (two doubles, four floats), for
 * contiguous arrays: each lane as the scalar form computes it, and a lane
 * that is no ordinary element keeps its output as it was. */
#define VECTOR_OPS(C, V, S, LANES, LIMIT, ALLMASK)                                                      \
  typedef V vec_##C;                                                                                    \
  enum { lanes_##C = LANES, all_lanes_##C = ALLMASK };                                                  \
  static inline V vload_##C(const char *p) { return _mm_loadu_##S((const void *)p); }                   \
  static inline void vstore_##C(char *p, V v) { _mm_storeu_##S((void *)p, v); }                         \
  static inline V vsel_##C(V m, V a, V b) { return _mm_or_##S(_mm_and_##S(m, a), _mm_andnot_##S(m, b)); } \
  static inline V vexact_##C(int kind, V x, V y, V *ordinary) {                                         \
    const V sign = _mm_set1_##S(-0.0), a = _mm_andnot_##S(sign, x), limit = _mm_set1_##S(LIMIT);        \
    const V one = _mm_set1_##S(1.0), inf = _mm_set1_##S(INFINITY);                                      \
    *ordinary = _mm_cmplt_##S(a, inf);                                                                  \
    if (kind >= EXACT_FMAX) *ordinary = _mm_and_##S(*ordinary, _mm_cmplt_##S(_mm_andnot_##S(sign, y), inf)); \
    if (kind == EXACT_COPYSIGN) return _mm_or_##S(a, _mm_and_##S(sign, y));                             \
    if (kind == EXACT_FMAX) return vsel_##C(_mm_cmplt_##S(x, y), y, x);                                 \
    if (kind == EXACT_FMIN) return vsel_##C(_mm_cmplt_##S(y, x), y, x);                                 \
    const V small = _mm_cmplt_##S(a, limit), as = _mm_and_##S(small, a);                                \
    V t = _mm_sub_##S(_mm_add_##S(as, limit), limit);                                                   \
    t = _mm_sub_##S(t, _mm_and_##S(_mm_cmpgt_##S(t, as), one));                                         \
    if (kind == EXACT_ROUND) {                                                                          \
      t = _mm_add_##S(t, _mm_and_##S(_mm_cmpge_##S(_mm_sub_##S(as, t), _mm_set1_##S(0.5)), one));       \
      t = _mm_add_##S(_mm_or_##S(t, _mm_and_##S(sign, x)), _mm_setzero_##S());                          \
    } else {                                                                                            \
      t = _mm_or_##S(t, _mm_and_##S(sign, x));                                                          \
    }                                                                                                   \
    return vsel_##C(small, t, x);                                                                       \
  }
VECTOR_OPS(d, __m128d, pd, 2, 0x1p52, 3)
VECTOR_OPS(f, __m128, ps, 4, 0x1p23f, 15)

/* floor(a) of 0 <= a < 2^(mantissa bits), to nearest or not: adding the
 * power of two rounds a to one of its integral neighbours, the subtraction
 * is exact, and a step of one corrects a neighbour above a. trunc and round
 * of x from it, x's sign bit put back (bitwise: a zero keeps it); round adds
 * one when the exact remainder is at least one half, and + 0 turns the -0 of
 * (-0.5, 0) into the method's +0. The fast pass runs under the default
 * MXCSR, so that no caller's denormals-are-zero changes a comparison. */
#define EXACT_LOOPS(C, T, UINT, LIMIT)                                                                  \
  /* a if c, else b, as a mask on the bits: no branch on the data. */                                  \
  static inline T select_##C(int c, T a, T b) {                                                         \
    UINT ua, ub;                                                                                        \
    memcpy(&ua, &a, sizeof ua);                                                                         \
    memcpy(&ub, &b, sizeof ub);                                                                         \
    const UINT m = (UINT)0 - (UINT)c;                                                                   \
    ua = (ua & m) | (ub & ~m);                                                                          \
    memcpy(&a, &ua, sizeof a);                                                                          \
    return a;                                                                                           \
  }                                                                                                     \
  static inline T exact_one_##C(int kind, T x) {                                                        \
    const T a = COPYSIGN_##C(x, 1);                                                                     \
    const int small = a < LIMIT;                                                                        \
    const T t = floor_##C(select_##C(small, a, 0));                                                     \
    if (kind == EXACT_TRUNC) return select_##C(small, COPYSIGN_##C(t, x), x);                           \
    const T r = COPYSIGN_##C(t + (T)(a - t >= (T)0.5), x) + 0;                                          \
    return select_##C(small, r, x);                                                                     \
  }                                                                                                     \
  static inline T exact_two_##C(int kind, T x, T y) {                                                   \
    if (kind == EXACT_COPYSIGN) return COPYSIGN_##C(x, y);                                              \
    if (kind == EXACT_FMAX) return select_##C(x < y, y, x);                                             \
    return select_##C(y < x, y, x);                                                                     \
  }                                                                                                     \
  /* One kind's fast pass, unswitched; an element that is no ordinary one   \
   * keeps its output as it was (its input, where the output is an input). \
   */                                                                                                   \
  static inline __attribute__((always_inline)) int fast_pass_##C(int kind, npy_intp n, const char *p,   \
                                                                 npy_intp is1, const char *q,           \
                                                                 npy_intp is2, char *o, npy_intp os) {  \
    int special = 0;                                                                                    \
    npy_intp i = 0;                                                                                     \
    if (is1 == sizeof(T) && os == sizeof(T) && (kind <= EXACT_ROUND || is2 == sizeof(T))) {            \
      _Pragma("GCC unroll 4")                                                                           \
      for (; i + lanes_##C <= n; i += lanes_##C, p += sizeof(vec_##C), q += sizeof(vec_##C) * (kind > EXACT_ROUND), \
                                 o += sizeof(vec_##C)) {                                                \
        vec_##C ordinary;                                                                               \
        const vec_##C r = vexact_##C(kind, vload_##C(p), vload_##C(q), &ordinary);                      \
        if (__builtin_expect(MOVEMASK_##C(ordinary) == all_lanes_##C, 1)) {                             \
          vstore_##C(o, r);                                                                             \
        } else { /* the output of an element that is not ordinary is left as it was */                   \
          vstore_##C(o, vsel_##C(ordinary, r, vload_##C(o)));                                           \
          special = 1;                                                                                  \
        }                                                                                               \
      }                                                                                                 \
    }                                                                                                   \
    for (; i < n; ++i, p += is1, q += is2, o += os) {                                                   \
      const T x = *(const T *)p, y = *(const T *)q;                                                     \
      int ordinary = finite_##C(x);                                                                     \
      if (kind >= EXACT_FMAX) ordinary &= finite_##C(y);                                                \
      const T r = kind <= EXACT_ROUND ? exact_one_##C(kind, x) : exact_two_##C(kind, x, y);             \
      special |= !ordinary;                                                                             \
      *(T *)o = select_##C(ordinary, r, *(T *)o);                                                       \
    }                                                                                                   \
    return special;                                                                                     \
  }                                                                                                     \
  static void exact_##C(char **args, npy_intp const *dimensions, npy_intp const *steps, void *data) {   \
    const entry_data *d = data;                                                                         \
    const int two = d->exact >= EXACT_COPYSIGN;                                                         \
    const npy_intp n = dimensions[0], is1 = steps[0], is2 = two ? steps[1] : 0, os = steps[two ? 2 : 1]; \
    char *in1 = args[0], *in2 = two ? args[1] : args[0], *out = args[two ? 2 : 1];                      \
    unsigned reports = 0;                                                                               \
    report_scope scope;                                                                                 \
    scope_enter(&scope);                                                                                \
    const unsigned int default_mxcsr = 0x1f80;                                                          \
    __asm__ volatile("ldmxcsr %0" : : "m"(default_mxcsr));                                              \
    int special;                                                                                        \
    switch (d->exact) {                                                                                 \
      case EXACT_TRUNC: special = fast_pass_##C(EXACT_TRUNC, n, in1, is1, in2, is2, out, os); break;    \
      case EXACT_ROUND: special = fast_pass_##C(EXACT_ROUND, n, in1, is1, in2, is2, out, os); break;    \
      case EXACT_COPYSIGN: special = fast_pass_##C(EXACT_COPYSIGN, n, in1, is1, in2, is2, out, os); break; \
      case EXACT_FMAX: special = fast_pass_##C(EXACT_FMAX, n, in1, is1, in2, is2, out, os); break;      \
      default: special = fast_pass_##C(EXACT_FMIN, n, in1, is1, in2, is2, out, os); break;              \
    }                                                                                                   \
    __asm__ volatile("ldmxcsr %0" : : "m"(scope.mxcsr));                                                \
    for (npy_intp i = 0; special && i < n; ++i, in1 += is1, in2 += is2, out += os) {                    \
      const T x = *(const T *)in1, y = *(const T *)in2;                                                 \
      if (finite_##C(x) && (!two || d->exact == EXACT_COPYSIGN || finite_##C(y))) continue;             \
      if (two) two_##C(d, in1, in2, out, &scope, &reports);                                             \
      else one_##C(d, in1, out, &scope, &reports);                                                      \
    }                                                                                                   \
    scope_leave(&scope, reports);                                                                       \
  }
#define COPYSIGN_d __builtin_copysign
#define MOVEMASK_d _mm_movemask_pd
#define MOVEMASK_f _mm_movemask_ps
#define COPYSIGN_f __builtin_copysignf
EXACT_LOOPS(d, double, uint64_t, 0x1p52)
EXACT_LOOPS(f, float, uint32_t, 0x1p23f)

/* The exact function an entry point computes, or -1. */
static int exact_kind_of(const char *symbol) {
  static const char *const symbols[] = {"kestrix_truncl", "kestrix_roundl", "kestrix_copysignl", "kestrix_fmaxl",
                                        "kestrix_fminl"};
  for (int k = 0; k < (int)(sizeof symbols / sizeof symbols[0]); ++k)
    if (strcmp(symbols[k], symbol) == 0) return k;
  return -1;
}

/* lround and llround report only rounding errors (ERANGE): invalid. */
#define INTEGER_LOOP(NAME, FN, TYPE)                                                             \
  static void NAME(char **args, npy_intp const *dimensions, npy_intp const *steps, void *data) { \
    const FN f = (FN)((const entry_data *)data)->entry;                                          \
    const npy_intp n = dimensions[0], is = steps[0], os = steps[1];                              \
    char *in = args[0], *out = args[1];                                                          \
    unsigned reports = 0;                                                                        \
    report_scope scope;                                                                          \
    scope_enter(&scope);                                                                         \
    for (npy_intp i = 0; i < n; ++i, in += is, out += os) {                                      \
      const TYPE r = f(*(const long double *)in);                                                \
      if (__builtin_expect(*scope.errno_slot != 0, 0)) {                                         \
        if (*scope.errno_slot == ERANGE) reports |= REPORT_INVALID;                              \
        *scope.errno_slot = 0;                                                                   \
      }                                                                                          \
      *(TYPE *)out = r;                                                                          \
    }                                                                                            \
    scope_leave(&scope, reports);                                                                \
  }
INTEGER_LOOP(loop_g_l, fn_g_l, long)
INTEGER_LOOP(loop_g_q, fn_g_q, long long)

/* The loops of each element type, and their NumPy types: the real ones by
 * type character, the integer-valued ones by their result. */
typedef struct {
  char c;
  PyUFuncGenericFunction one, two;
  char types_one[2], types_two[3];
} real_type;

static const real_type real_types[] = {
    {'g', loop_g, loop_gg, {NPY_LONGDOUBLE, NPY_LONGDOUBLE}, {NPY_LONGDOUBLE, NPY_LONGDOUBLE, NPY_LONGDOUBLE}},
    {'d', loop_d, loop_dd, {NPY_DOUBLE, NPY_DOUBLE}, {NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE}},
    {'f', loop_f, loop_ff, {NPY_FLOAT, NPY_FLOAT}, {NPY_FLOAT, NPY_FLOAT, NPY_FLOAT}},
};
static const char types_g_l[] = {NPY_LONGDOUBLE, NPY_LONG};
static const char types_g_q[] = {NPY_LONGDOUBLE, NPY_LONGLONG};

/* The functions that the package computes itself, from the library's
 * header, as entry points of the same form as the library's. */
static long double gammasgn_entry(long double x) { return kestrix_gammasgnl(x); }

static const struct {
  const char *symbol;
  void *entry;
} own_entries[] = {
    {"kestrix_gammasgnl", (void *)gammasgn_entry},
};

/* A LONGDOUBLE_ONLY ufunc: NumPy's choice of loop, refused when an output
 * array of another type is given, into which NumPy would otherwise cast the
 * long double result (a step of nextafter in long double, rounded to a
 * double, is no step at all). */
static int longdouble_output_only(PyUFuncObject *ufunc, NPY_CASTING casting, PyArrayObject **operands,
                                  PyObject *type_tup, PyArray_Descr **out_dtypes) {
  if (PyUFunc_DefaultTypeResolver(ufunc, casting, operands, type_tup, out_dtypes) < 0) return -1;
  for (int i = ufunc->nin; i < ufunc->nargs; ++i) {
    if (operands[i] && PyArray_DESCR(operands[i])->type_num != NPY_LONGDOUBLE) {
      PyErr_Format(PyExc_TypeError,
                   "%s steps in long double only: its output must be a numpy.longdouble array, not %s "
                   "(compute into a longdouble array and convert, or use numpy.nextafter for other types)",
                   ufunc->name, PyArray_DESCR(operands[i])->typeobj->tp_name);
      for (int k = 0; k < ufunc->nargs; ++k) Py_CLEAR(out_dtypes[k]);
      return -1;
    }
  }
  return 0;
}

/* What a ufunc points to for its whole life: NumPy keeps these pointers
 * without copying them. The capsule in ufunc->obj, which NumPy releases with
 * the ufunc, frees them. */
#define MAX_LOOPS 3
typedef struct {
  PyUFuncGenericFunction loops[MAX_LOOPS];
  void *data[MAX_LOOPS];
  char types[MAX_LOOPS * 3];
  entry_data entry;
  char *name;
  char *doc;
} ufunc_storage;

static void free_storage(PyObject *capsule) {
  ufunc_storage *s = PyCapsule_GetPointer(capsule, "kestrix_math.ufunc_storage");
  if (!s) return;
  PyMem_RawFree(s->name);
  PyMem_RawFree(s->doc);
  PyMem_RawFree(s);
}

static char *copy_text(const char *text) {
  const size_t size = strlen(text) + 1;
  char *copy = PyMem_RawMalloc(size);
  if (copy) memcpy(copy, text, size);
  return copy;
}

/* Fills s->loops, s->types and s->data for the signature and the element
 * types (characters of 'g', 'd', 'f', in NumPy's order of search: the
 * narrowest first); the number of loops, or -1 with an exception set. */
static int fill_loops(ufunc_storage *s, const char *signature, const char *types) {
  int nin, count = 0;
  if (strcmp(signature, "g->l") == 0 || strcmp(signature, "g->q") == 0) {
    if (strcmp(types, "g") != 0) {
      PyErr_Format(PyExc_ValueError, "%s has a long double loop only", signature);
      return -1;
    }
    s->loops[0] = signature[3] == 'l' ? loop_g_l : loop_g_q;
    memcpy(s->types, signature[3] == 'l' ? types_g_l : types_g_q, 2);
    s->data[0] = &s->entry;
    return 1;
  }
  if (strcmp(signature, "g->g") == 0) nin = 1;
  else if (strcmp(signature, "gg->g") == 0) nin = 2;
  else {
    PyErr_Format(PyExc_ValueError, "no loop for signature %s", signature);
    return -1;
  }
  for (const char *t = types; *t; ++t) {
    size_t k = 0;
    while (k < sizeof real_types / sizeof real_types[0] && real_types[k].c != *t) ++k;
    if (k == sizeof real_types / sizeof real_types[0] || count == MAX_LOOPS) {
      PyErr_Format(PyExc_ValueError, "bad element types '%s'", types);
      return -1;
    }
    s->loops[count] = nin == 1 ? real_types[k].one : real_types[k].two;
    memcpy(s->types + count * (nin + 1), nin == 1 ? real_types[k].types_one : real_types[k].types_two,
           (size_t)nin + 1);
    s->data[count] = &s->entry;
    ++count;
  }
  if (count == 0) PyErr_SetString(PyExc_ValueError, "no element types");
  return count ? count : -1;
}

/* The entry point `symbol`: the package's own, else the library's. */
static void *find_entry(const char *library, const char *symbol) {
  for (size_t k = 0; k < sizeof own_entries / sizeof own_entries[0]; ++k)
    if (strcmp(own_entries[k].symbol, symbol) == 0) return own_entries[k].entry;
  /* The package's table opens the same file once per function: the loader
   * counts the references and maps it once. It is never closed, as the
   * ufuncs keep pointers into it. */
  void *handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    PyErr_Format(PyExc_ImportError, "cannot load %s: %s", library, dlerror());
    return NULL;
  }
  void *entry = dlsym(handle, symbol);
  if (!entry) PyErr_Format(PyExc_ImportError, "%s has no symbol %s", library, symbol);
  return entry;
}

static const char make_ufunc_doc[] =
    "make_ufunc(library, symbol, name, signature, types, flags, doc, identity)\n\n"
    "A ufunc computing each element by the entry point `symbol` (of the\n"
    "package itself, else of the shared library at path `library`);\n"
    "signature 'g->g', 'gg->g', 'g->l' or 'g->q'; types the element types\n"
    "of its loops, from 'g', 'd' and 'f' (in NumPy's order of search);\n"
    "flags a sum of the FLAG_* constants; identity one of NumPy's PyUFunc_*\n"
    "identity codes.";

static PyObject *make_ufunc(PyObject *self, PyObject *args) {
  const char *library, *symbol, *name, *signature, *types, *doc;
  unsigned int flags;
  int identity;
  (void)self;
  if (!PyArg_ParseTuple(args, "sssssIsi", &library, &symbol, &name, &signature, &types, &flags, &doc, &identity))
    return NULL;

  ufunc_storage *s = PyMem_RawCalloc(1, sizeof *s);
  if (!s) return PyErr_NoMemory();
  PyObject *capsule = PyCapsule_New(s, "kestrix_math.ufunc_storage", free_storage);
  if (!capsule) {
    PyMem_RawFree(s);
    return NULL;
  }
  const int count = fill_loops(s, signature, types);
  s->entry.entry = count > 0 ? find_entry(library, symbol) : NULL;
  s->entry.flags = flags;
  s->entry.exact = exact_kind_of(symbol);
  if (s->entry.exact >= 0)
    for (int k = 0; k < count; ++k) {
      const char t = s->types[k * (strchr(signature, '-') - signature + 1)];
      if (t == NPY_DOUBLE) s->loops[k] = exact_d;
      if (t == NPY_FLOAT) s->loops[k] = exact_f;
    }
  if (!s->entry.entry) {
    Py_DECREF(capsule); /* frees s */
    return NULL;
  }
  s->name = copy_text(name);
  s->doc = copy_text(doc);
  if (!s->name || !s->doc) {
    Py_DECREF(capsule);
    return PyErr_NoMemory();
  }
  const int nin = strchr(signature, '-') - signature;
  PyObject *ufunc = PyUFunc_FromFuncAndData(s->loops, s->data, s->types, count, nin, 1, identity, s->name,
                                            s->doc, 0);
  if (!ufunc) {
    Py_DECREF(capsule);
    return NULL;
  }
  ((PyUFuncObject *)ufunc)->obj = capsule;
  if (flags & LONGDOUBLE_ONLY) ((PyUFuncObject *)ufunc)->type_resolver = longdouble_output_only;
  return ufunc;
}

static PyMethodDef methods[] = {
    {"make_ufunc", make_ufunc, METH_VARARGS, make_ufunc_doc},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef module = {
    PyModuleDef_HEAD_INIT, "kestrix_math._ufuncs", "The ufunc loops of kestrix_math.", -1, methods,
    NULL, NULL, NULL, NULL,
};

PyMODINIT_FUNC PyInit__ufuncs(void) {
  PyObject *m = PyModule_Create(&module);
  if (!m) return NULL;
  import_array();
  import_umath();
  if (PyModule_AddIntConstant(m, "IDENTITY_NONE", PyUFunc_None) < 0 ||
      PyModule_AddIntConstant(m, "IDENTITY_REORDERABLE", PyUFunc_ReorderableNone) < 0 ||
      PyModule_AddIntConstant(m, "IDENTITY_ZERO", PyUFunc_Zero) < 0 ||
      PyModule_AddIntConstant(m, "FLAG_POLES_DIVIDE", POLES_DIVIDE) < 0 ||
      PyModule_AddIntConstant(m, "FLAG_LONGDOUBLE_ONLY", LONGDOUBLE_ONLY) < 0) {
    Py_DECREF(m);
    return NULL;
  }
  return m;
}
