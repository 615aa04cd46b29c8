// The README's table of the library's departures from C, run: each row's
// examples (its last column, one code span each) are calls of an entry
// point, kestrix_truncl(nan), or of the platform's function of the same C
// name, truncl(nan), with the value and the errno report they must give. So
// the table can neither drift from the library nor misstate glibc.
//
//   kestrix_tgammal(-1800.5) = +0, ERANGE      one call: bits, then errno
//   tgammal(-1757.5) = subnormal               a value class (subnormal,
//                                              normal, either with a sign)
//   kestrix_cbrtl(n^3) != n for 12 of -10 <= n <= 10
//   kestrix_hypotl(a, b) != c for 227 of the 881 triples with a <= b, c <= 1000
//
// Values are written as kestrix-calc reads them (decimal, hex float, inf,
// nan, max, min, denorm_min, a raw 0xSSSS:MMMMMMMMMMMMMMMM pattern), plus
// +0, -0, LONG_MIN, LONG_MAX, LLONG_MIN, LLONG_MAX. "nan" is any NaN; a raw
// pattern fixes the NaN's sign. No errno named: errno untouched. A call of
// the library leaves signgam alone too.
#include <kestrix/math.h>
#include <math.h>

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

#include "../support/bits.hpp"

#ifndef KESTRIX_README
#error "the build defines KESTRIX_README, the path of README.md"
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

const function functions[] = {
    {"acosh", kestrix_acoshl, nullptr, nullptr, acoshl, nullptr, nullptr},
    {"asinh", kestrix_asinhl, nullptr, nullptr, asinhl, nullptr, nullptr},
    {"atanh", kestrix_atanhl, nullptr, nullptr, atanhl, nullptr, nullptr},
    {"cbrt", kestrix_cbrtl, nullptr, nullptr, cbrtl, nullptr, nullptr},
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
  const std::string name = m[1], args_text = m[2], wanted_text = m[3], err_text = m[4];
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
  errno = errno_sentinel;
  long double value = 0;
  long long integer_value = 0;
  if (integer) integer_value = (c.library ? f.kestrix_int : f.libm_int)(args[0]);
  else if (arity == 1) value = (c.library ? f.kestrix1 : f.libm1)(args[0]);
  else value = (c.library ? f.kestrix2 : f.libm2)(args[0], args[1]);
  const int err = errno;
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

struct row {
  std::string text;
  std::vector<std::string> examples;
};

std::vector<row> departure_rows() {
  std::ifstream in(KESTRIX_README);
  std::vector<row> rows;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inside = line.rfind("## Where the library's choices differ from the C standard", 0) == 0;
    if (!inside || line.rfind("| ", 0) != 0 || line.rfind("| case |", 0) == 0) continue;
    const std::size_t last = line.rfind(" | ");
    row r{line, {}};
    const std::string cell = line.substr(last + 3);
    for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
      const std::size_t close = cell.find('`', open + 1);
      if (close == std::string::npos) break;
      r.examples.push_back(cell.substr(open + 1, close - open - 1));
      open = close + 1;
    }
    rows.push_back(r);
  }
  return rows;
}

TEST(departures_from_c, every_example_of_the_readme_table_holds) {
  const std::vector<row> rows = departure_rows();
  ASSERT_GE(rows.size(), 20u) << "the table of departures was not found in " << KESTRIX_README;
  const std::regex call(R"(((?:kestrix_)?[a-z0-9]+)\(([^)]*)\) = ([^,]+)(?:, (EDOM|ERANGE))?)");
  const std::regex cubes(R"(((?:kestrix_)?cbrtl)\(n\^3\) != n for ([0-9]+) of (-?[0-9]+) <= n <= (-?[0-9]+))");
  const std::regex triples(
      R"(((?:kestrix_)?hypotl)\(a, b\) != c for ([0-9]+) of the ([0-9]+) triples with a <= b, c <= ([0-9]+))");
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    int library_examples = 0;
    for (const std::string& e : r.examples) {
      std::smatch m;
      std::string problem;
      if (std::regex_match(e, m, cubes)) problem = check_cubes(m);
      else if (std::regex_match(e, m, triples)) problem = check_triples(m);
      else if (std::regex_match(e, m, call)) problem = check_call(m);
      else problem = "not an example the test can run";
      if (e.rfind("kestrix_", 0) == 0) ++library_examples;
      EXPECT_EQ(problem, "") << "`" << e << "`";
    }
    EXPECT_GE(library_examples, 1) << "a row without an example of the library's own";
  }
}

}  // namespace
}  // namespace kestrix_test
