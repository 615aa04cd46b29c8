/* The ufunc machinery of kestrix_math: one inner loop per signature, each
 * taking the library's entry point as its data pointer, and make_ufunc,
 * which the package's function table calls once per function.
 *
 * Reports. Every element's errno report becomes a NumPy floating-point
 * error: EDOM -> invalid; ERANGE with an infinite result -> overflow;
 * ERANGE with a zero or subnormal result -> underflow; any other ERANGE is a
 * rounding report (trunc and round return +-LDBL_MAX, lround and llround a
 * clamped integer) -> invalid. The library's own x87 and SSE arithmetic
 * leaves status flags behind (inexact everywhere, invalid for a signalling
 * NaN or an unnormal operand, underflow inside tiny intermediate products):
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

#include <dlfcn.h>
#include <errno.h>
#include <float.h>
#include <math.h>
#include <string.h>

#if !defined(__x86_64__) || LDBL_MANT_DIG != 64
#error "kestrix_math needs the x87 80-bit long double of x86-64"
#endif

enum { REPORT_INVALID = 1u, REPORT_OVERFLOW = 2u, REPORT_UNDERFLOW = 4u };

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
  *s->errno_slot = s->saved_errno;
}

/* The NumPy error of one report with a long double result. The library
 * reports only EDOM and ERANGE; any other errno value is a platform call's
 * side effect, not a report (the C++ runtime's guard of a function-local
 * static, contended on its first use, leaves EAGAIN from its futex wait). */
static unsigned report_of(int error, long double r) {
  if (error == EDOM) return REPORT_INVALID;
  if (error != ERANGE) return 0;
  if (isinf(r)) return REPORT_OVERFLOW;
  if (fabsl(r) < LDBL_MIN) return REPORT_UNDERFLOW;
  return REPORT_INVALID;
}

typedef long double (*fn_g_g)(long double);
typedef long double (*fn_gg_g)(long double, long double);
typedef long (*fn_g_l)(long double);
typedef long long (*fn_g_q)(long double);

/* Loads and stores of long double are fld/fstp of ten bytes: exact for every
 * encoding, signalling NaNs and unnormals included. */
#define LD(p) (*(const long double *)(p))

static void loop_g_g(char **args, npy_intp const *dimensions, npy_intp const *steps, void *data) {
  const fn_g_g f = (fn_g_g)data;
  const npy_intp n = dimensions[0], is = steps[0], os = steps[1];
  char *in = args[0], *out = args[1];
  unsigned reports = 0;
  report_scope scope;
  scope_enter(&scope);
  for (npy_intp i = 0; i < n; ++i, in += is, out += os) {
    const long double r = f(LD(in));
    if (__builtin_expect(*scope.errno_slot != 0, 0)) {
      reports |= report_of(*scope.errno_slot, r);
      *scope.errno_slot = 0;
    }
    *(long double *)out = r;
  }
  scope_leave(&scope, reports);
}

static void loop_gg_g(char **args, npy_intp const *dimensions, npy_intp const *steps, void *data) {
  const fn_gg_g f = (fn_gg_g)data;
  const npy_intp n = dimensions[0], is1 = steps[0], is2 = steps[1], os = steps[2];
  char *in1 = args[0], *in2 = args[1], *out = args[2];
  unsigned reports = 0;
  report_scope scope;
  scope_enter(&scope);
  for (npy_intp i = 0; i < n; ++i, in1 += is1, in2 += is2, out += os) {
    const long double r = f(LD(in1), LD(in2));
    if (__builtin_expect(*scope.errno_slot != 0, 0)) {
      reports |= report_of(*scope.errno_slot, r);
      *scope.errno_slot = 0;
    }
    *(long double *)out = r;
  }
  scope_leave(&scope, reports);
}

/* lround and llround report only rounding errors (ERANGE): invalid. */
#define INTEGER_LOOP(NAME, FN, TYPE)                                                          \
  static void NAME(char **args, npy_intp const *dimensions, npy_intp const *steps, void *data) { \
    const FN f = (FN)data;                                                                    \
    const npy_intp n = dimensions[0], is = steps[0], os = steps[1];                           \
    char *in = args[0], *out = args[1];                                                       \
    unsigned reports = 0;                                                                     \
    report_scope scope;                                                                       \
    scope_enter(&scope);                                                                      \
    for (npy_intp i = 0; i < n; ++i, in += is, out += os) {                                   \
      const TYPE r = f(LD(in));                                                               \
      if (__builtin_expect(*scope.errno_slot != 0, 0)) {                                      \
        if (*scope.errno_slot == ERANGE) reports |= REPORT_INVALID;                           \
        *scope.errno_slot = 0;                                                                \
      }                                                                                       \
      *(TYPE *)out = r;                                                                       \
    }                                                                                         \
    scope_leave(&scope, reports);                                                             \
  }
INTEGER_LOOP(loop_g_l, fn_g_l, long)
INTEGER_LOOP(loop_g_q, fn_g_q, long long)

static const char types_g_g[] = {NPY_LONGDOUBLE, NPY_LONGDOUBLE};
static const char types_gg_g[] = {NPY_LONGDOUBLE, NPY_LONGDOUBLE, NPY_LONGDOUBLE};
static const char types_g_l[] = {NPY_LONGDOUBLE, NPY_LONG};
static const char types_g_q[] = {NPY_LONGDOUBLE, NPY_LONGLONG};

static const struct {
  const char *signature;
  int nin;
  PyUFuncGenericFunction loop;
  const char *types;
} kinds[] = {
    {"g->g", 1, loop_g_g, types_g_g},
    {"gg->g", 2, loop_gg_g, types_gg_g},
    {"g->l", 1, loop_g_l, types_g_l},
    {"g->q", 1, loop_g_q, types_g_q},
};

/* What a ufunc points to for its whole life: NumPy keeps these pointers
 * without copying them. The capsule in ufunc->obj, which NumPy releases with
 * the ufunc, frees them. */
typedef struct {
  PyUFuncGenericFunction loops[1];
  void *data[1];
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

static const char make_ufunc_doc[] =
    "make_ufunc(library, symbol, name, signature, doc, identity)\n\n"
    "A ufunc computing each element by the entry point `symbol` of the shared\n"
    "library at path `library`; signature 'g->g', 'gg->g', 'g->l' or 'g->q';\n"
    "identity one of NumPy's PyUFunc_* identity codes.";

static PyObject *make_ufunc(PyObject *self, PyObject *args) {
  const char *library, *symbol, *name, *signature, *doc;
  int identity;
  (void)self;
  if (!PyArg_ParseTuple(args, "sssssi", &library, &symbol, &name, &signature, &doc, &identity)) return NULL;

  size_t k = 0;
  while (k < sizeof kinds / sizeof kinds[0] && strcmp(kinds[k].signature, signature) != 0) ++k;
  if (k == sizeof kinds / sizeof kinds[0]) return PyErr_Format(PyExc_ValueError, "no loop for signature %s", signature);

  /* The package's table opens the same file twenty times: the loader counts
   * the references and maps it once. It is never closed, as the ufuncs keep
   * pointers into it. */
  void *handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return PyErr_Format(PyExc_ImportError, "cannot load %s: %s", library, dlerror());
  void *entry = dlsym(handle, symbol);
  if (!entry) return PyErr_Format(PyExc_ImportError, "%s has no symbol %s", library, symbol);

  ufunc_storage *s = PyMem_RawCalloc(1, sizeof *s);
  if (!s) return PyErr_NoMemory();
  s->loops[0] = kinds[k].loop;
  s->data[0] = entry;
  s->name = copy_text(name);
  s->doc = copy_text(doc);
  PyObject *capsule = PyCapsule_New(s, "kestrix_math.ufunc_storage", free_storage);
  if (!s->name || !s->doc || !capsule) {
    if (capsule) Py_DECREF(capsule); /* frees s */
    else {
      PyMem_RawFree(s->name);
      PyMem_RawFree(s->doc);
      PyMem_RawFree(s);
    }
    return PyErr_NoMemory();
  }
  PyObject *ufunc = PyUFunc_FromFuncAndData(s->loops, s->data, (char *)kinds[k].types, 1, kinds[k].nin, 1,
                                            identity, s->name, s->doc, 0);
  if (!ufunc) {
    Py_DECREF(capsule);
    return NULL;
  }
  ((PyUFuncObject *)ufunc)->obj = capsule;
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
      PyModule_AddIntConstant(m, "IDENTITY_ZERO", PyUFunc_Zero) < 0) {
    Py_DECREF(m);
    return NULL;
  }
  return m;
}
