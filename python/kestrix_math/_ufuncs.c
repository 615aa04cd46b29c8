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

/* outside_<c>(o): whether o, of the type whose NumPy character is c, is
 * outside the normal range (a zero, subnormal, infinity or NaN), where the
 * rounding to a narrower type may have overflowed or underflowed: an
 * integer test of the exponent field, which shares the common path's one
 * branch with the test of errno. */
static inline int outside_g(long double o) {
  (void)o;
  return 0;
}
#define OUTSIDE(C, T, BITS, MANT, EMAX)                                 \
  static inline int outside_##C(T o) {                                  \
    BITS bits;                                                          \
    memcpy(&bits, &o, sizeof bits);                                     \
    return ((unsigned)(bits >> (MANT)) & (EMAX)) - 1u >= (EMAX) - 1u; \
  }
OUTSIDE(d, double, uint64_t, 52, 0x7ffu)
OUTSIDE(f, float, uint32_t, 23, 0xffu)

typedef long double (*fn_g_g)(long double);
typedef long double (*fn_gg_g)(long double, long double);
typedef long (*fn_g_l)(long double);
typedef long long (*fn_g_q)(long double);

/* The one- and two-argument loops over elements of type T, NumPy character
 * C. Loads of long double are fld of ten bytes, exact for every encoding,
 * signalling NaNs and unnormals included; loads of double and float into
 * long double are exact. */
#define REAL_LOOPS(C, T)                                                                                \
  static void loop_##C(char **args, npy_intp const *dimensions, npy_intp const *steps, void *data) {    \
    const entry_data *d = data;                                                                         \
    const fn_g_g f = (fn_g_g)d->entry;                                                                  \
    const npy_intp n = dimensions[0], is = steps[0], os = steps[1];                                     \
    char *in = args[0], *out = args[1];                                                                 \
    unsigned reports = 0;                                                                               \
    report_scope scope;                                                                                 \
    scope_enter(&scope);                                                                                \
    for (npy_intp i = 0; i < n; ++i, in += is, out += os) {                                             \
      const long double r = f(*(const T *)in);                                                          \
      const T o = (T)r;                                                                                 \
      if (__builtin_expect((*scope.errno_slot != 0) | outside_##C(o), 0)) {                             \
        reports |= element_report(*scope.errno_slot, r, o, d->flags, isfinite(*(const T *)in));         \
        *scope.errno_slot = 0;                                                                          \
      }                                                                                                 \
      *(T *)out = o;                                                                                    \
    }                                                                                                   \
    scope_leave(&scope, reports);                                                                       \
  }                                                                                                     \
  static void loop_##C##C(char **args, npy_intp const *dimensions, npy_intp const *steps, void *data) { \
    const entry_data *d = data;                                                                         \
    const fn_gg_g f = (fn_gg_g)d->entry;                                                                \
    const npy_intp n = dimensions[0], is1 = steps[0], is2 = steps[1], os = steps[2];                    \
    char *in1 = args[0], *in2 = args[1], *out = args[2];                                                \
    unsigned reports = 0;                                                                               \
    report_scope scope;                                                                                 \
    scope_enter(&scope);                                                                                \
    for (npy_intp i = 0; i < n; ++i, in1 += is1, in2 += is2, out += os) {                               \
      const long double r = f(*(const T *)in1, *(const T *)in2);                                        \
      const T o = (T)r;                                                                                 \
      if (__builtin_expect((*scope.errno_slot != 0) | outside_##C(o), 0)) {                             \
        reports |= element_report(*scope.errno_slot, r, o, d->flags, 0);                                \
        *scope.errno_slot = 0;                                                                          \
      }                                                                                                 \
      *(T *)out = o;                                                                                    \
    }                                                                                                   \
    scope_leave(&scope, reports);                                                                       \
  }
REAL_LOOPS(g, long double)
REAL_LOOPS(d, double)
REAL_LOOPS(f, float)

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
