// kestrix-calc: evaluate any live kestrix-math entry point and show the
// result exactly (21 digits, hex float, raw 80-bit pattern) and errno.
#include <cerrno>
#include <cfloat>
#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

#include "functions.hpp"

namespace {

using kestrix_calc::function_info;

#ifndef KESTRIX_CALC_VERSION
#error "the build defines KESTRIX_CALC_VERSION, the version of kestrix-math"
#endif

const char* const accepted_forms =
    "accepted forms: decimal (2.5, -1e-300), hex float (0x1.8p+1), inf or infinity, nan, max, min, denorm_min, "
    "epsilon (names in any case, each may take a leading '-'), raw pattern 0xSSSS:MMMMMMMMMMMMMMMM";

const char* const usage_line =
    "usage: kestrix-calc FUNC ARG [ARG] | FUNC --range A B N | --list | --help | --version";

// Bad input: one line on stderr, nothing on stdout, status 2.
[[noreturn]] void usage_error(const std::string& problem) {
  std::fprintf(stderr, "kestrix-calc: %s\n", problem.c_str());
  std::exit(2);
}

// Everything goes to stdout through its buffer: a full disk or a closed pipe
// shows when the buffer is flushed, and a result that was not written is a
// failure, not a success.
int finish() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int e = errno;
    std::fprintf(stderr, "kestrix-calc: write error: %s\n", std::strerror(e));
    return 1;
  }
  return 0;
}

void print_help() {
  std::printf(
      "usage: kestrix-calc FUNC ARG [ARG]\n"
      "       kestrix-calc FUNC --range A B N\n"
      "       kestrix-calc --list | --help | --version\n\n"
      "Evaluates a kestrix-math function, named as FUNC (erfc), FUNCl (erfcl) or kestrix_FUNCl\n"
      "(kestrix_erfcl), and prints the result to 21 significant digits, as a hex float\n"
      "and as its raw 80-bit pattern (sign-and-exponent field:significand), and the state of\n"
      "errno afterwards (EDOM, ERANGE or unchanged). --range prints a table of N evenly spaced\n"
      "points from A to B, both finite (one-argument functions).\n\n"
      "Arguments: %s. A literal beyond LDBL_MAX, or nonzero and below half of LDBL_TRUE_MIN,\n"
      "is refused.\n"
      "Exit status: 0 on success, 1 when the output could not be written, 2 on bad input\n"
      "(one line on stderr, nothing on stdout).\n",
      accepted_forms);
}

// A function answers to its short name (erfc), its long-double name (erfcl)
// and the name of its entry point (kestrix_erfcl).
bool answers_to(const function_info& f, const char* name) {
  const std::string shortname = f.name;
  return name == shortname || name == shortname + "l" || name == "kestrix_" + shortname + "l";
}

const function_info* find(const char* name) {
  for (std::size_t i = 0; i < kestrix_calc::function_count; ++i)
    if (answers_to(kestrix_calc::functions[i], name)) return &kestrix_calc::functions[i];
  return nullptr;
}

bool parse_raw(const char* s, long double* out) {
  // 0xSSSS:MMMMMMMMMMMMMMMM
  if (std::strncmp(s, "0x", 2) != 0 && std::strncmp(s, "0X", 2) != 0) return false;
  const char* colon = std::strchr(s, ':');
  if (!colon) return false;
  char* end;
  errno = 0;
  unsigned long se = std::strtoul(s + 2, &end, 16);
  if (end != colon || colon == s + 2 || se > 0xffff || errno) return false;
  const char* m_text = colon + 1;
  if (*m_text == '\0' || std::strchr(m_text, '-') || std::strchr(m_text, '+') || std::strchr(m_text, ' '))
    return false;
  unsigned long long m = std::strtoull(m_text, &end, 16);
  if (*end != '\0' || errno || std::strlen(m_text) > 16) return false;
  long double v = 0;
  std::uint64_t m64 = m;
  std::uint16_t se16 = static_cast<std::uint16_t>(se);
  std::memcpy(&v, &m64, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &se16, 2);
  *out = v;
  return true;
}

long double parse_number(const char* text) {
  long double v;
  if (std::strchr(text, ':')) {
    if (parse_raw(text, &v)) return v;
    usage_error(std::string("'") + text + "' is not a raw 80-bit pattern");
  }
  bool neg = text[0] == '-';
  const char* body = (neg || text[0] == '+') ? text + 1 : text;
  struct named {
    const char* name;
    long double value;
  } names[] = {{"inf", __builtin_infl()}, {"infinity", __builtin_infl()}, {"nan", __builtin_nanl("")},
               {"max", LDBL_MAX},         {"min", LDBL_MIN},                {"denorm_min", LDBL_TRUE_MIN},
               {"epsilon", LDBL_EPSILON}};
  for (const named& n : names)
    if (strcasecmp(body, n.name) == 0) return neg ? -n.value : n.value;
  const std::string quoted = std::string("'") + text + "'";
  if (*body == '\0' || std::isspace(static_cast<unsigned char>(*text))) usage_error(quoted + " is not a number");
  // Only digits, '.', exponent and hex digits from here: strtold's other
  // names (nan(...), infin) are not accepted spellings.
  for (const char* p = body; *p; ++p)
    if (!(std::isxdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'x' || *p == 'X' || *p == 'p' ||
          *p == 'P' || *p == '+' || *p == '-'))
      usage_error(quoted + " is not a number");
  char* end;
  errno = 0;
  v = std::strtold(text, &end);
  if (end == text || *end != '\0') usage_error(quoted + " is not a number");
  // strtold's ERANGE also marks a subnormal result, which is a value like
  // any other here; an infinity or a zero from a literal that is neither is
  // not what was typed.
  if (errno == ERANGE && __builtin_isinf(v))
    usage_error(quoted + " overflows: its magnitude is beyond LDBL_MAX (write inf or max)");
  if (errno == ERANGE && v == 0)
    usage_error(quoted + " underflows to zero: its magnitude is below LDBL_TRUE_MIN / 2 (write 0 or denorm_min)");
  return v;
}

void print_bits(long double v) {
  std::uint64_t m;
  std::uint16_t se;
  std::memcpy(&m, &v, 8);
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
  std::printf("0x%04x:%016" PRIx64, se, m);
}

const char* errno_state(int e) {
  if (e == 0) return "unchanged";
  if (e == EDOM) return "EDOM";
  if (e == ERANGE) return "ERANGE";
  return std::strerror(e);
}

struct outcome {
  long double value;
  long long integer;
  int err;
};

outcome evaluate(const function_info& f, long double x, long double y) {
  outcome o{0, 0, 0};
  errno = 0;
  if (f.kind == kestrix_calc::result_kind::integer) {
    o.integer = f.i1(x);
    o.err = errno;
    o.value = static_cast<long double>(o.integer);
    return o;
  }
  o.value = (f.arity == 1) ? f.f1(x) : f.f2(x, y);
  o.err = errno;
  return o;
}

void print_value(long double v) {
  std::printf("%.20Le\n  hex:   %La\n  bits:  ", v, v);
  print_bits(v);
  std::printf("\n");
}

// The n points from a to b, both finite, both included: a + (b - a) t with
// t = i / (n - 1). Where b - a overflows (a and b of opposite signs with
// |a| + |b| beyond LDBL_MAX, so neither below LDBL_MAX / 2^65) the same at
// half scale, where halving both is exact; the last point is b itself, and
// a point that rounding carries outside [a, b] is put back on its end.
long double range_point(long double a, long double b, long n, long i) {
  if (n == 1 || i == 0) return a;
  if (i == n - 1) return b;
  const long double t = static_cast<long double>(i) / static_cast<long double>(n - 1);
  const long double width = b - a;
  long double x = __builtin_isinf(width) ? 2 * (a / 2 + (b / 2 - a / 2) * t) : a + width * t;
  const long double lo = a < b ? a : b, hi = a < b ? b : a;
  if (x < lo) x = lo;
  if (x > hi) x = hi;
  return x;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "%s\n", usage_line);
    return 2;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    print_help();
    return finish();
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    if (argc != 2) usage_error("--version takes no arguments");
    std::printf("kestrix-calc (kestrix-math) %s\n", KESTRIX_CALC_VERSION);
    return finish();
  }
  if (std::strcmp(argv[1], "--list") == 0) {
    if (argc != 2) usage_error("--list takes no arguments");
    for (std::size_t i = 0; i < kestrix_calc::function_count; ++i) {
      const function_info& f = kestrix_calc::functions[i];
      const std::string shortname = f.name;
      std::printf("%-11s %-12s %-19s %d argument%s  %s\n", f.name, (shortname + "l").c_str(),
                  ("kestrix_" + shortname + "l").c_str(), f.arity, f.arity == 1 ? " " : "s", f.errno_note);
    }
    return finish();
  }
  if (argv[1][0] == '-') usage_error(std::string("unknown option '") + argv[1] + "' (kestrix-calc --help lists them)");
  const function_info* f = find(argv[1]);
  if (!f) usage_error(std::string("unknown function '") + argv[1] + "' (kestrix-calc --list names the live ones)");
  if (argc >= 3 && std::strcmp(argv[2], "--range") == 0) {
    if (f->arity != 1) usage_error(std::string("--range needs a one-argument function, ") + f->name + " takes two");
    if (argc != 6) usage_error("--range takes A B N");
    const long double a = parse_number(argv[3]), b = parse_number(argv[4]);
    if (!__builtin_isfinite(a) || !__builtin_isfinite(b))
      usage_error(std::string("--range needs finite A and B, got '") + (__builtin_isfinite(a) ? argv[4] : argv[3]) + "'");
    char* end;
    long n = std::strtol(argv[5], &end, 10);
    if (*end != '\0' || n < 1 || n > 1000000) usage_error(std::string("'") + argv[5] + "' is not a point count (1 to 1000000)");
    std::printf("%-28s %-28s %-23s %s\n", "x", f->name, "bits", "errno");
    for (long i = 0; i < n; ++i) {
      const long double x = range_point(a, b, n, i);
      outcome o = evaluate(*f, x, 0);
      if (f->kind == kestrix_calc::result_kind::integer)
        std::printf("%-28.20Le %-28lld ", x, o.integer);
      else
        std::printf("%-28.20Le %-28.20Le ", x, o.value);
      print_bits(o.value);
      std::printf("  %s\n", errno_state(o.err));
    }
    return finish();
  }
  if (argc - 2 != f->arity)
    usage_error(std::string(f->name) + " takes " + std::to_string(f->arity) + " argument" + (f->arity == 1 ? "" : "s") +
                ", got " + std::to_string(argc - 2));
  long double x = parse_number(argv[2]);
  long double y = f->arity == 2 ? parse_number(argv[3]) : 0;
  outcome o = evaluate(*f, x, y);
  if (f->arity == 1) std::printf("%s(%s) = ", f->name, argv[2]);
  else std::printf("%s(%s, %s) = ", f->name, argv[2], argv[3]);
  if (f->kind == kestrix_calc::result_kind::integer) {
    std::printf("%lld\n", o.integer);
  } else {
    print_value(o.value);
  }
  std::printf("  errno: %s\n", errno_state(o.err));
  return finish();
}
