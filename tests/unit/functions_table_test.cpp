// The table of the functions' facts, docs/functions.json, run: every example
// of a function's cases and of the departures from C is a call of an entry
// point, kestrix_truncl(nan), or of the platform's function of the same C
// name, truncl(nan), with the value and the errno report it must give. So
// the table, and the reference, man pages, docstrings and notes made from
// it, can neither drift from the library nor misstate glibc.
//
//   kestrix_tgammal(-1800.5) = +0, ERANGE      one call: bits, then errno
//   tgammal(-1757.5) = subnormal               a value class (subnormal,
//                                              normal, either with a sign)
//   kestrix_cbrtl(n^3) != n for 12 of -10 <= n <= 10
//   kestrix_hypotl(a, b) != c for 227 of the 881 triples with a <= b, c <= 1000
//
//   kestrix_nextafterl(+0, 1) = min under FTZ   with MXCSR's flush-to-zero
//                                               (or DAZ, denormals-are-zero)
//                                               bit set for the call
//
// Values are written as kestrix-calc reads them (decimal, hex float, inf,
// nan, max, min, denorm_min, a raw 0xSSSS:MMMMMMMMMMMMMMMM pattern), plus
// +0, -0, LONG_MIN, LONG_MAX, LLONG_MIN, LLONG_MAX. "nan" is any NaN; a raw
// pattern fixes the NaN's sign. No errno named: errno untouched. A call of
// the library leaves signgam alone too.
#include <kestrix/math.h>
#include <math.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <xmmintrin.h>

#include "../support/bits.hpp"
#include "../support/json.hpp"

#ifndef KESTRIX_FUNCTIONS_TABLE
#error "the build defines KESTRIX_FUNCTIONS_TABLE, the path of docs/functions.json"
#endif

namespace kestrix_test {
namespace {

struct function {
  const char* name;  // the C name without its l: "trunc"
  long double (*kestrix1)(long double);
  long double (*kestrix2)(long double, long double);
  long long (*kestrix_int)(long double);
  long double (*libm1)(long double);
  long double (*libm2)(long double, long double);
  long long (*libm_int)(long double);
};

long long kestrix_lround(long double x) { return kestrix_lroundl(x); }
long long libm_lround(long double x) { return lroundl(x); }
long long libm_llround(long double x) { return llroundl(x); }
long double gammasgn(long double x) { return kestrix_gammasgnl(x); }
long double nexttowardl_(long double x, long double y) { return nexttowardl(x, y); }

const function functions[] = {
    {"acosh", kestrix_acoshl, nullptr, nullptr, acoshl, nullptr, nullptr},
    {"asinh", kestrix_asinhl, nullptr, nullptr, asinhl, nullptr, nullptr},
    {"atanh", kestrix_atanhl, nullptr, nullptr, atanhl, nullptr, nullptr},
    {"cbrt", kestrix_cbrtl, nullptr, nullptr, cbrtl, nullptr, nullptr},
    {"copysign", nullptr, kestrix_copysignl, nullptr, nullptr, copysignl, nullptr},
    {"erf", kestrix_erfl, nullptr, nullptr, erfl, nullptr, nullptr},
    {"erfc", kestrix_erfcl, nullptr, nullptr, erfcl, nullptr, nullptr},
    {"expm1", kestrix_expm1l, nullptr, nullptr, expm1l, nullptr, nullptr},
    {"fmax", nullptr, kestrix_fmaxl, nullptr, nullptr, fmaxl, nullptr},
    {"fmin", nullptr, kestrix_fminl, nullptr, nullptr, fminl, nullptr},
    {"gammasgn", gammasgn, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"hypot", nullptr, kestrix_hypotl, nullptr, nullptr, hypotl, nullptr},
    {"lgamma", kestrix_lgammal, nullptr, nullptr, lgammal, nullptr, nullptr},
    {"llround", nullptr, nullptr, kestrix_llroundl, nullptr, nullptr, libm_llround},
    {"log1p", kestrix_log1pl, nullptr, nullptr, log1pl, nullptr, nullptr},
    {"lround", nullptr, nullptr, kestrix_lround, nullptr, nullptr, libm_lround},
    {"nextafter", nullptr, kestrix_nextafterl, nullptr, nullptr, nextafterl, nullptr},
    {"nexttoward", nullptr, kestrix_nexttowardl, nullptr, nullptr, nexttowardl_, nullptr},
    {"round", kestrix_roundl, nullptr, nullptr, roundl, nullptr, nullptr},
    {"tgamma", kestrix_tgammal, nullptr, nullptr, tgammal, nullptr, nullptr},
    {"trunc", kestrix_truncl, nullptr, nullptr, truncl, nullptr, nullptr},
};

// A call named in the table: the library's entry point or the platform's
// function; nullptr where the name is neither.
struct callee {
  const function* f = nullptr;
  bool library = false;
};

callee find(const std::string& name) {
  callee c;
  std::string base = name;
  if (base.rfind("kestrix_", 0) == 0) {
    c.library = true;
    base = base.substr(8);
  }
  if (base.empty() || base.back() != 'l') return c;
  base.pop_back();
  for (const function& f : functions)
    if (base == f.name) c.f = &f;
  if (c.f && !c.library && !c.f->libm1 && !c.f->libm2 && !c.f->libm_int) c.f = nullptr;
  return c;
}

bool parse_value(std::string text, long double* out) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const bool negative = !text.empty() && text[0] == '-';
  const std::string body = (negative || (!text.empty() && text[0] == '+')) ? text.substr(1) : text;
  unsigned se;
  unsigned long long m;
  char tail;
  if (std::sscanf(text.c_str(), "0x%4x:%16llx%c", &se, &m, &tail) == 2 && text.find(':') == 6) {
    *out = from_bits(static_cast<std::uint16_t>(se), m);
    return true;
  }
  const struct {
    const char* name;
    long double value;
  } names[] = {{"inf", ld_inf()},   {"nan", ld_qnan()},        {"max", ld_max()},
               {"min", ld_min()},   {"denorm_min", ld_true_min()}};
  for (const auto& n : names)
    if (body == n.name) {
      *out = negative ? -n.value : n.value;
      return true;
    }
  char* end;
  const long double v = std::strtold(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0') return false;
  *out = v;
  return true;
}

// One example of the table, checked; a message when it fails or cannot be read.
std::string check_call(const std::smatch& m) {
  const std::string name = m[1], args_text = m[2], wanted_text = m[3], err_text = m[4], mode = m[5];
  const callee c = find(name);
  if (!c.f) return "no such function";
  std::vector<long double> args;
  std::string rest = args_text;
  for (std::size_t at; !rest.empty(); rest = at == std::string::npos ? "" : rest.substr(at + 1)) {
    at = rest.find(',');
    std::string a = rest.substr(0, at);
    while (!a.empty() && a[0] == ' ') a.erase(0, 1);
    long double v;
    if (!parse_value(a, &v)) return "unreadable argument '" + a + "'";
    args.push_back(v);
  }
  const function& f = *c.f;
  const bool integer = f.kestrix_int || f.libm_int;
  const std::size_t arity = (f.kestrix2 || f.libm2) ? 2 : 1;
  if (args.size() != arity) return "wrong number of arguments";

  const int signgam_before = 5678;
  signgam = signgam_before;
  // "under FTZ" or "under DAZ": the call with that bit of the caller's MXCSR set.
  const unsigned saved_mxcsr = _mm_getcsr();
  if (!mode.empty()) _mm_setcsr((saved_mxcsr & ~0x8040u) | (mode == "FTZ" ? 0x8000u : 0x0040u));
  errno = errno_sentinel;
  long double value = 0;
  long long integer_value = 0;
  if (integer) integer_value = (c.library ? f.kestrix_int : f.libm_int)(args[0]);
  else if (arity == 1) value = (c.library ? f.kestrix1 : f.libm1)(args[0]);
  else value = (c.library ? f.kestrix2 : f.libm2)(args[0], args[1]);
  const int err = errno;
  _mm_setcsr(saved_mxcsr);
  if (c.library && signgam != signgam_before) return "the library wrote signgam";

  std::string problem;
  if (integer) {
    const struct {
      const char* name;
      long long value;
    } limits[] = {{"LONG_MIN", LONG_MIN}, {"LONG_MAX", LONG_MAX}, {"LLONG_MIN", LLONG_MIN}, {"LLONG_MAX", LLONG_MAX}};
    long long wanted = 0;
    bool known = false;
    for (const auto& l : limits)
      if (wanted_text == l.name) wanted = l.value, known = true;
    if (!known) {
      char* end;
      wanted = std::strtoll(wanted_text.c_str(), &end, 10);
      if (*end != '\0') return "unreadable result '" + wanted_text + "'";
    }
    if (integer_value != wanted) problem = "gave " + std::to_string(integer_value);
  } else {
    const bool negative = wanted_text[0] == '-';
    const std::string cls = negative ? wanted_text.substr(1) : wanted_text;
    const long double magnitude = value < 0 ? -value : value;
    bool ok;
    if (cls == "subnormal") ok = value != 0 && magnitude < ld_min();
    else if (cls == "normal") ok = magnitude >= ld_min() && magnitude <= ld_max();
    else {
      long double wanted;
      if (!parse_value(wanted_text, &wanted)) return "unreadable result '" + wanted_text + "'";
      ok = wanted_text == "nan" ? is_nan(value) : same_bits(value, wanted);
    }
    if (ok && (cls == "subnormal" || cls == "normal")) ok = std::signbit(value) == negative;
    if (!ok) problem = "gave " + describe(value);
  }
  const int wanted_err = err_text == "EDOM" ? EDOM : err_text == "ERANGE" ? ERANGE : errno_sentinel;
  if (err != wanted_err) problem += std::string(problem.empty() ? "" : ", ") + "errno " + errno_name(err);
  return problem;
}

// kestrix_cbrtl(n^3) != n for K of LO <= n <= HI
std::string check_cubes(const std::smatch& m) {
  const callee c = find(m[1]);
  if (!c.f || c.f->name != std::string("cbrt")) return "no such function";
  const long wanted = std::stol(m[2]), lo = std::stol(m[3]), hi = std::stol(m[4]);
  long inexact = 0;
  for (long n = lo; n <= hi; ++n) {
    const long double cube = static_cast<long double>(n * n * n);  // exact
    if ((c.library ? c.f->kestrix1 : c.f->libm1)(cube) != n) ++inexact;
  }
  return inexact == wanted ? "" : "counted " + std::to_string(inexact);
}

// kestrix_hypotl(a, b) != c for K of the N triples with a <= b, c <= C
std::string check_triples(const std::smatch& m) {
  const callee c = find(m[1]);
  if (!c.f || c.f->name != std::string("hypot")) return "no such function";
  const long wanted = std::stol(m[2]), wanted_count = std::stol(m[3]), top = std::stol(m[4]);
  long count = 0, inexact = 0;
  for (long a = 1; a <= top; ++a)
    for (long b = a, cc = a; b <= top; ++b) {
      while (cc * cc < a * a + b * b) ++cc;  // exact integer square root, c grows with b
      if (cc > top) break;
      if (cc * cc != a * a + b * b) continue;
      ++count;
      if ((c.library ? c.f->kestrix2 : c.f->libm2)(a, b) != cc) ++inexact;
    }
  if (count != wanted_count) return "there are " + std::to_string(count) + " such triples";
  return inexact == wanted ? "" : "counted " + std::to_string(inexact);
}

const json& table() {
  static const json t = json::read_file(KESTRIX_FUNCTIONS_TABLE);
  return t;
}

// One example, run; "" when it holds, else what went wrong.
std::string check_example(const std::string& e) {
  static const std::regex call(
      R"(((?:kestrix_)?[a-z0-9]+)\(([^)]*)\) = ([^, ]+)(?:, (EDOM|ERANGE))?(?: under (FTZ|DAZ))?)");
  static const std::regex cubes(R"(((?:kestrix_)?cbrtl)\(n\^3\) != n for ([0-9]+) of (-?[0-9]+) <= n <= (-?[0-9]+))");
  static const std::regex triples(
      R"(((?:kestrix_)?hypotl)\(a, b\) != c for ([0-9]+) of the ([0-9]+) triples with a <= b, c <= ([0-9]+))");
  std::smatch m;
  if (std::regex_match(e, m, cubes)) return check_cubes(m);
  if (std::regex_match(e, m, triples)) return check_triples(m);
  if (std::regex_match(e, m, call)) return check_call(m);
  return "not an example the test can run";
}

// The report an example names: "EDOM", "ERANGE" or "" (errno untouched).
std::string named_errno(const std::string& e) {
  static const std::regex report(R"(, (EDOM|ERANGE)(?: under (?:FTZ|DAZ))?$)");
  std::smatch m;
  return std::regex_search(e, m, report) ? std::string(m[1]) : std::string();
}

TEST(functions_table, every_function_and_no_other) {
  std::vector<std::string> names;
  for (const json& f : table()["functions"].items) {
    names.push_back(f["name"].text);
    EXPECT_EQ(f["entry"].text, "kestrix_" + f["name"].text + "l");
  }
  std::vector<std::string> known;
  for (const function& f : functions) known.push_back(f.name);
  EXPECT_EQ(names, known) << "the table's functions, in alphabetical order, are the twenty entry points and gammasgn";
}

// Every case of every function: its examples give what the case says, with
// the report it names; a report's case says what kind of report it is and
// how the calculator and NumPy name it.
TEST(functions_table, every_case_holds) {
  const std::vector<std::string> kinds_edom = {"domain", "pole"};
  const std::vector<std::string> kinds_erange = {"overflow", "underflow", "subnormal", "rounding"};
  const std::vector<std::string> numpy = {"invalid", "overflow", "underflow", "divide"};
  int cases = 0;
  for (const json& f : table()["functions"].items) {
    // A function the same as another has that one's cases, called through its own entry point.
    const json* owner = &f;
    for (const json& g : table()["functions"].items)
      if (f.has("same_as") && g["name"].text == f["same_as"].text) owner = &g;
    EXPECT_EQ(f.has("same_as"), owner != &f) << f["name"].text << ": same_as names no function";
    EXPECT_NE(f.has("same_as"), f.has("cases")) << f["name"].text << ": cases or same_as";
    for (const json& c : (*owner)["cases"].items) {
      ++cases;
      SCOPED_TRACE(f["name"].text + ": " + c["when"].text);
      const std::string err = c["errno"].is_null() ? "" : c["errno"].text;
      ASSERT_TRUE(err == "" || err == "EDOM" || err == "ERANGE") << err;
      EXPECT_FALSE(c["returns"].text.empty());
      if (err.empty()) {
        for (const char* key : {"kind", "brief", "numpy"}) EXPECT_FALSE(c.has(key)) << key << " without a report";
      } else {
        const auto& kinds = err == "EDOM" ? kinds_edom : kinds_erange;
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), c["kind"].text), kinds.end()) << "kind " << c["kind"].text;
        EXPECT_NE(std::find(numpy.begin(), numpy.end(), c["numpy"].text), numpy.end()) << "numpy " << c["numpy"].text;
        EXPECT_FALSE(c["brief"].text.empty());
      }
      ASSERT_FALSE(c["examples"].items.empty()) << "a case without an example";
      bool shows_report = err.empty();
      for (const json& example : c["examples"].items) {
        std::string e = example.text;
        EXPECT_EQ(e.rfind((*owner)["entry"].text + "(", 0), 0u) << "`" << e << "` is not a call of " << (*owner)["entry"].text;
        e = f["entry"].text + e.substr(std::min(e.size(), e.find('(')));
        EXPECT_EQ(check_example(e), "") << "`" << e << "`";
        const std::string named = named_errno(e);
        if (err.empty()) EXPECT_EQ(named, "") << "`" << e << "` reports in a case without a report";
        if (!err.empty() && named == err) shows_report = true;
      }
      EXPECT_TRUE(shows_report) << "no example shows the case's " << err;
    }
  }
  EXPECT_GE(cases, 60);
}

// The departures from C: each row's examples run, one at least of the
// library's own, and the functions it names are the table's.
TEST(functions_table, every_departure_from_c_holds) {
  const json& rows = table()["departures"];
  ASSERT_GE(rows.items.size(), 20u) << "no departures in " << KESTRIX_FUNCTIONS_TABLE;
  for (const json& r : rows.items) {
    SCOPED_TRACE(r["case"].text);
    for (const char* key : {"case", "kestrix", "c"}) EXPECT_FALSE(r[key].text.empty()) << key;
    EXPECT_FALSE(r["functions"].items.empty());
    for (const json& name : r["functions"].items) EXPECT_TRUE(find("kestrix_" + name.text + "l").f) << name.text;
    int library_examples = 0;
    for (const json& example : r["examples"].items) {
      const std::string& e = example.text;
      if (e.rfind("kestrix_", 0) == 0) ++library_examples;
      EXPECT_EQ(check_example(e), "") << "`" << e << "`";
    }
    EXPECT_GE(library_examples, 1) << "a row without an example of the library's own";
  }
}

}  // namespace
}  // namespace kestrix_test

namespace kestrix_test {
namespace {

// What a function never does, as its "never" states it ("reports `EDOM` or
// returns an infinity"), over a sweep of arguments: every exponent field of
// both signs with a few significands each, the zeros, infinities and a NaN,
// and the neighbours of 1 and 2. A clause the test cannot read fails.
TEST(functions_table, no_function_does_what_it_never_does) {
  std::vector<long double> args = {0.0L, -0.0L, ld_inf(), -ld_inf(), ld_qnan(), 1.0L, 2.0L};
  for (long double x : {1.0L, 2.0L}) {
    long double below = x, above = x;
    for (int k = 0; k < 64; ++k) {
      below = std::nextafter(below, 0.0L);
      above = std::nextafter(above, 4.0L);
      args.push_back(below);
      args.push_back(above);
    }
  }
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  for (unsigned e = 0; e < 0x7fff; e += 3)
    for (int k = 0; k < 3; ++k) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      const std::uint64_t m = (state >> 1) | (e == 0 ? 0 : 0x8000000000000000u);
      args.push_back(from_bits(static_cast<std::uint16_t>(e), m));
      args.push_back(from_bits(static_cast<std::uint16_t>(e | 0x8000), m));
    }
  int checked = 0;
  for (const json& f : table()["functions"].items) {
    if (!f.has("never")) continue;
    const callee c = find(f["entry"].text);
    ASSERT_TRUE(c.f && c.f->kestrix1) << f["name"].text << ": the sweep takes functions of one argument";
    std::string text = f["never"].text;
    bool no_edom = false, no_erange = false, no_infinity = false, no_subnormal = false;
    for (std::size_t at; !text.empty(); text = at == std::string::npos ? "" : text.substr(at + 4)) {
      at = text.find(" or ");
      const std::string clause = text.substr(0, at);
      if (clause == "reports `EDOM`") no_edom = true;
      else if (clause == "reports `ERANGE`") no_erange = true;
      else if (clause == "returns an infinity") no_infinity = true;
      else if (clause == "returns a subnormal value") no_subnormal = true;
      else FAIL() << f["name"].text << ": a clause the test cannot read: " << clause;
    }
    for (long double x : args) {
      errno = errno_sentinel;
      const long double r = c.f->kestrix1(x);
      const int err = errno;
      const long double magnitude = r < 0 ? -r : r;
      if (no_edom) EXPECT_NE(err, EDOM) << f["name"].text << "(" << describe(x) << ")";
      if (no_erange) EXPECT_NE(err, ERANGE) << f["name"].text << "(" << describe(x) << ")";
      if (no_infinity) EXPECT_FALSE(magnitude == ld_inf()) << f["name"].text << "(" << describe(x) << ")";
      if (no_subnormal) EXPECT_FALSE(r != 0 && magnitude < ld_min()) << f["name"].text << "(" << describe(x) << ")";
    }
    ++checked;
  }
  EXPECT_GE(checked, 4);
}

}  // namespace
}  // namespace kestrix_test
