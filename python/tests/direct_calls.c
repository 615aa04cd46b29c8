/* Direct calls of kestrix-math's entry points over whole arrays, beside the
 * ufuncs: for the tests (values, errno and floating-point flags of each
 * call) and for the benchmark (the plain C loop). Arrays travel by pointer,
 * since ctypes' c_longdouble passes values through a Python float. The entry
 * points come in as function pointers taken from the library itself. */
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <Python.h>

#include <numpy/ndarraytypes.h>
#include <numpy/ufuncobject.h>

#include <errno.h>
#include <fenv.h>
#include <time.h>

#include <kestrix/math.h>

typedef long double (*fn_g_g)(long double);
typedef long double (*fn_gg_g)(long double, long double);
typedef long (*fn_g_l)(long double);
typedef long long (*fn_g_q)(long double);

/* Each element: errno and the flags cleared, the call, then errno and the
 * flags (fetestexcept) that the call left. */
#define RECORD(call)                 \
  for (long i = 0; i < n; ++i) {     \
    feclearexcept(FE_ALL_EXCEPT);    \
    errno = 0;                       \
    r[i] = call;                     \
    err[i] = errno;                  \
    flags[i] = fetestexcept(FE_ALL_EXCEPT); \
  }

void record_g_g(void *f, const long double *x, long double *r, int *err, int *flags, long n) {
  RECORD(((fn_g_g)f)(x[i]))
}
void record_gg_g(void *f, const long double *x, const long double *y, long double *r, int *err, int *flags,
                 long n) {
  RECORD(((fn_gg_g)f)(x[i], y[i]))
}
void record_g_l(void *f, const long double *x, long *r, int *err, int *flags, long n) {
  RECORD(((fn_g_l)f)(x[i]))
}
void record_g_q(void *f, const long double *x, long long *r, int *err, int *flags, long n) {
  RECORD(((fn_g_q)f)(x[i]))
}

/* The plain C loop that the benchmark sets beside the ufunc: ns per call. */
static double now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}
#define TIMED(call)                                  \
  const double start = now_ns();                     \
  for (long i = 0; i < n; ++i) r[i] = call;          \
  return (now_ns() - start) / (double)n;

double time_g_g(void *f, const long double *x, long double *r, long n) { TIMED(((fn_g_g)f)(x[i])) }
double time_gg_g(void *f, const long double *x, const long double *y, long double *r, long n) {
  TIMED(((fn_gg_g)f)(x[i], y[i]))
}
double time_g_l(void *f, const long double *x, long *r, long n) { TIMED(((fn_g_l)f)(x[i])) }
/* The float64 face: the same entry point on doubles converted to long
 * double, the result rounded to double. */
double time_d_d(void *f, const double *x, double *r, long n) { TIMED((double)((fn_g_g)f)(x[i])) }
double time_dd_d(void *f, const double *x, const double *y, double *r, long n) {
  TIMED((double)((fn_gg_g)f)(x[i], y[i]))
}
double time_g_q(void *f, const long double *x, long long *r, long n) { TIMED(((fn_g_q)f)(x[i])) }

/* A ufunc's inner loop called as NumPy calls it, on a contiguous g->g
 * array (its long double loop), inside a caller that has errno set to `sentinel` and the flags
 * `raised` (an FE_* mask) raised: what the loop leaves behind, errno and the
 * x87 status and MXCSR flags apart (the x87 ones with the denormal-operand
 * flag, 0x02, which fenv does not report). Called through ctypes.PyDLL, with
 * the GIL held; the ufunc object is only read. All flags, the denormal ones
 * of both units included, are cleared first. */
void run_inner_loop(PyObject *ufunc, long double *x, long double *r, long n, int sentinel, int raised,
                    int *errno_after, int *x87_after, int *sse_after) {
  PyUFuncObject *u = (PyUFuncObject *)ufunc;
  char *args[2] = {(char *)x, (char *)r};
  npy_intp dims[1] = {n};
  npy_intp steps[2] = {sizeof(long double), sizeof(long double)};
  unsigned short status;
  unsigned int mxcsr;
  __asm__ volatile("fnclex");
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  mxcsr &= ~0x3fu;
  __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
  if (raised) feraiseexcept(raised);
  errno = sentinel;
  int k = 0;
  while (k < u->ntypes - 1 && u->types[k * u->nargs] != NPY_LONGDOUBLE) ++k; /* the long double loop */
  u->functions[k](args, dims, steps, u->data[k]);
  *errno_after = errno;
  __asm__ volatile("fnstsw %0" : "=am"(status));
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  *x87_after = status & 0x3f;
  *sse_after = (int)(mxcsr & 0x3f);
  feclearexcept(FE_ALL_EXCEPT);
}

/* An entry point that reports nothing but leaves errno changed, as a
 * platform call on a library path can (EAGAIN from a contended guard's futex
 * wait): x itself. */
long double leaves_eagain(long double x) {
  errno = EAGAIN;
  return x;
}
long leaves_eagain_long(long double x) {
  errno = EAGAIN;
  return (long)x;
}

/* The functions that the package computes from the library's header, as
 * entry points: own_<symbol>. */
long double own_kestrix_gammasgnl(long double x) { return kestrix_gammasgnl(x); }
