// kestrix-calc: evaluate any function of kestrix-math and show the result
// exactly (decimal, hex float, raw 80-bit pattern) with the state of errno;
// with --compare, beside it the platform's function of the same name and the
// exact value, each with its error in ulps.
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cctype>
#include <cinttypes>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <strings.h>
#include <vector>

#include "compare.hpp"
#include "functions.hpp"

namespace {

using kestrix_calc::function_info;
using kestrix_calc::outcome;

#ifndef KESTRIX_CALC_VERSION
#error "the build defines KESTRIX_CALC_VERSION, the version of kestrix-math"
#endif

const char* const usage_line =
    "usage: kestrix-calc [OPTIONS] FUNC ARG [ARG] (and --range, --batch, --list: see --help)";

// Wrapped to 80 columns; every line a terminal shows whole.
const char* const help_text =
    "usage: kestrix-calc [OPTIONS] FUNC ARG [ARG]\n"
    "       kestrix-calc [OPTIONS] FUNC --range A B N\n"
    "       kestrix-calc [OPTIONS] --batch\n"
    "       kestrix-calc --list | --help | --version\n"
    "\n"
    "Evaluates a kestrix-math function, named as FUNC (erfc), FUNCl (erfcl) or\n"
    "kestrix_FUNCl (kestrix_erfcl), and prints the result to 21 significant digits,\n"
    "as a hex float and as its raw 80-bit pattern (sign-and-exponent\n"
    "field:significand), and the state of errno afterwards (EDOM, ERANGE or\n"
    "unchanged).\n"
    "\n"
    "Options:\n"
    "  --compare      also the platform's function of the same name (erfcl) and\n"
    "                 the exact value (MPFR, rounded once to the 64-bit format),\n"
    "                 each with its error in ulps of the exact value\n"
    "  --digits N     significant digits of decimal results, 1 to 100 (21)\n"
    "  --format F     dec, hex or bits: that form alone, on one line with errno;\n"
    "                 value: the decimal result alone, for scripts\n"
    "  --batch        read lines FUNC ARG [ARG] from standard input and print one\n"
    "                 result per line; a bad line is reported by its number\n"
    "  --range A B N  N evenly spaced points from A to B, both finite, one line\n"
    "                 each (functions of one argument)\n"
    "  --list         the functions, their spellings and when they set errno\n"
    "\n"
    "Arguments: decimal (2.5, -1e-300), hex float (0x1.8p+1), inf or infinity,\n"
    "nan, max, min, denorm_min, epsilon (names in any case, each may take a\n"
    "leading '-'), or a raw pattern 0xSSSS:MMMMMMMMMMMMMMMM. A literal beyond\n"
    "LDBL_MAX, or nonzero and below half of LDBL_TRUE_MIN, is refused.\n"
    "\n"
    "Exit status: 0 on success, 1 when the output could not be written (a full\n"
    "disk, a closed pipe), 2 on bad input (one line on stderr, nothing on stdout;\n"
    "with --batch, one line per bad input line, the others answered).\n";

// Bad input: the one line that explains it.
struct bad_input : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Everything goes to stdout through its buffer. A closed pipe is a write
// error like a full disk (SIGPIPE is ignored), found when a write fails or
// at the last flush, and a result that was not written is a failure, not a
// success: the first error's reason is kept for the message.
int write_errno = 0;

void note_write_error() {
  if (!write_errno && std::ferror(stdout)) write_errno = errno ? errno : EIO;
}

void emit(const std::string& text) {
  if (write_errno) return;
  if (std::fputs(text.c_str(), stdout) == EOF) write_errno = errno ? errno : EIO;
}

int finish() {
  if (!write_errno && std::fflush(stdout) != 0) write_errno = errno ? errno : EIO;
  if (!write_errno && std::ferror(stdout)) write_errno = EIO;
  if (write_errno) {
    std::fprintf(stderr, "kestrix-calc: write error: %s\n", std::strerror(write_errno));
    return 1;
  }
  return 0;
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < static_cast<int>(sizeof buf)) return buf;
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  va_start(ap, fmt);
  std::vsnprintf(&s[0], s.size(), fmt, ap);
  va_end(ap);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// A function answers to its short name (erfc), its long-double name (erfcl)
// and the name of its entry point (kestrix_erfcl).
bool answers_to(const function_info& f, const std::string& name) {
  const std::string shortname = f.name;
  return name == shortname || name == shortname + "l" || name == "kestrix_" + shortname + "l";
}

const function_info& find(const std::string& name) {
  for (std::size_t i = 0; i < kestrix_calc::function_count; ++i)
    if (answers_to(kestrix_calc::functions[i], name)) return kestrix_calc::functions[i];
  throw bad_input("unknown function '" + name + "' (kestrix-calc --list names the live ones)");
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

long double parse_number(const std::string& arg) {
  const char* text = arg.c_str();
  long double v;
  if (std::strchr(text, ':')) {
    if (parse_raw(text, &v)) return v;
    throw bad_input("'" + arg + "' is not a raw 80-bit pattern");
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
  const std::string quoted = "'" + arg + "'";
  if (*body == '\0' || std::isspace(static_cast<unsigned char>(*text))) throw bad_input(quoted + " is not a number");
  // Only digits, '.', exponent and hex digits from here: strtold's other
  // names (nan(...), infin) are not accepted spellings.
  for (const char* p = body; *p; ++p)
    if (!(std::isxdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'x' || *p == 'X' || *p == 'p' ||
          *p == 'P' || *p == '+' || *p == '-'))
      throw bad_input(quoted + " is not a number");
  char* end;
  errno = 0;
  v = std::strtold(text, &end);
  if (end == text || *end != '\0') throw bad_input(quoted + " is not a number");
  // strtold's ERANGE also marks a subnormal result, which is a value like
  // any other here; an infinity or a zero from a literal that is neither is
  // not what was typed.
  if (errno == ERANGE && __builtin_isinf(v))
    throw bad_input(quoted + " overflows: its magnitude is beyond LDBL_MAX (write inf or max)");
  if (errno == ERANGE && v == 0)
    throw bad_input(quoted + " underflows to zero: its magnitude is below LDBL_TRUE_MIN / 2 (write 0 or denorm_min)");
  return v;
}

// How results are shown: all three forms (the default), one of them, or
// the decimal value alone.
enum class form { all, dec, hex, bits, value };

struct settings {
  form shown = form::all;
  int digits = 21;  // the fewest that tell every long double apart
  bool compare = false;
};

std::string bits_of(long double v) {
  std::uint64_t m;
  std::uint16_t se;
  std::memcpy(&m, &v, 8);
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
  return format("0x%04x:%016" PRIx64, se, m);
}

std::string decimal(long double v, int digits) { return format("%.*Le", digits - 1, v); }

// The widest text of a form: a sign, the digits with their point, and an
// exponent of up to four decimal digits (1e-4951) or five binary ones
// (0x8p-16448); integers up to -9223372036854775808.
std::size_t width_of(form f, int digits, bool integer) {
  if (integer) return f == form::bits ? 18 : 20;
  switch (f) {
    case form::hex: return std::strlen("-0xf.fffffffffffffffp-16385");
    case form::bits: return std::strlen("0xffff:ffffffffffffffff");
    default: return static_cast<std::size_t>(digits > 1 ? digits + 8 : 8);
  }
}

// One form of a result. An integer is written in decimal, in hex, or as its
// 64-bit two's-complement pattern.
std::string field(const outcome& o, form f, int digits) {
  if (o.integer) {
    const long long n = o.integer_value;
    const unsigned long long magnitude = n < 0 ? 0 - static_cast<unsigned long long>(n) : n;
    switch (f) {
      case form::hex: return format("%s0x%llx", n < 0 ? "-" : "", magnitude);
      case form::bits: return format("0x%016llx", static_cast<unsigned long long>(n));
      default: return format("%lld", n);
    }
  }
  switch (f) {
    case form::hex: return format("%La", o.value);
    case form::bits: return bits_of(o.value);
    default: return decimal(o.value, digits);
  }
}

std::string pad(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

const char* errno_state(int e) {
  if (e == 0) return "unchanged";
  if (e == EDOM) return "EDOM";
  if (e == ERANGE) return "ERANGE";
  return std::strerror(e);
}

// An error figure: three decimals up to 1000 ulps, four digits beyond;
// "inf" for a wrong NaN, infinity or integer, "-" where there is none.
std::string ulps_text(double u) {
  if (u != u) return "-";
  if (u > 1e300) return "inf";
  return u < 1000 ? format("%.3f", u) : format("%.4g", u);
}

std::string call_text(const function_info& f, const std::vector<std::string>& args) {
  std::string s = std::string(f.name) + "(" + args[0];
  if (args.size() > 1) s += ", " + args[1];
  return s + ")";
}

std::string platform_label(const function_info& f) { return std::string(f.name) + "l"; }
std::string library_label(const function_info& f) { return "kestrix_" + std::string(f.name) + "l"; }

// FUNC ARG [ARG] as the words of a command line or of a --batch line.
struct call {
  const function_info* f;
  long double x, y;
};

call parse_call(const std::vector<std::string>& words) {
  const function_info& f = find(words[0]);
  const std::size_t given = words.size() - 1;
  for (std::size_t i = 1; i < words.size(); ++i)
    if (words[i].compare(0, 2, "--") == 0 && words[i] != "--")
      throw bad_input("'" + words[i] + "' after FUNC: options go before it");
  if (given != static_cast<std::size_t>(f.arity))
    throw bad_input(std::string(f.name) + " takes " + std::to_string(f.arity) + " argument" +
                    (f.arity == 1 ? "" : "s") + ", got " + std::to_string(given));
  call c{&f, parse_number(words[1]), 0};
  if (f.arity == 2) c.y = parse_number(words[2]);
  return c;
}

// The answer to one call. block: the form of a single call on the command
// line (several lines); otherwise one line, as --batch prints.
std::string answer(const settings& s, const std::vector<std::string>& words, bool block) {
  const call c = parse_call(words);
  const function_info& f = *c.f;
  const std::vector<std::string> args(words.begin() + 1, words.end());
  const std::string head = call_text(f, args);
  if (!s.compare) {
    const outcome o = kestrix_calc::evaluate(f, f.library, c.x, c.y);
    if (s.shown == form::value) return field(o, form::dec, s.digits) + "\n";
    const std::string state = errno_state(o.err);
    if (s.shown == form::all && block) {
      if (o.integer) return head + " = " + field(o, form::dec, s.digits) + "\n  errno: " + state + "\n";
      return head + " = " + decimal(o.value, s.digits) + "\n  hex:   " + field(o, form::hex, s.digits) +
             "\n  bits:  " + bits_of(o.value) + "\n  errno: " + state + "\n";
    }
    std::string shown = field(o, s.shown, s.digits);
    if (s.shown == form::all && !o.integer)
      shown = decimal(o.value, s.digits) + "  " + field(o, form::hex, s.digits) + "  " + bits_of(o.value);
    return head + " = " + shown + "  errno: " + state + "\n";
  }
  const kestrix_calc::comparison k = kestrix_calc::compare(f, c.x, c.y);
  const outcome* sides[] = {&k.library, &k.platform, &k.exact};
  if (s.shown == form::value) {
    std::string line;
    for (const outcome* o : sides) {
      line += o->present ? field(*o, form::dec, s.digits) : "-";
      if (o != &k.exact) line += " " + (o->present ? ulps_text(o->ulps) : std::string("-")) + " ";
    }
    return line + "\n";
  }
  // One row per side: label, the value in its columns, the error, errno.
  const std::string labels[] = {library_label(f), platform_label(f), "exact"};
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 3; ++i) {
    const outcome& o = *sides[i];
    std::vector<std::string> row = {labels[i]};
    if (!o.present) {
      row.push_back("(not in the C library)");
      rows.push_back(row);
      continue;
    }
    // Decimal unless a form is chosen: 21 digits tell the values apart, and
    // the three lines stay within a terminal's 80 columns.
    row.push_back(field(o, s.shown == form::all ? form::dec : s.shown, s.digits));
    // No figure: the exact value of lround or llround is no integer of the
    // type (a NaN, an infinity, a magnitude from 2^63 up).
    row.push_back(o.ulps != o.ulps ? "(no integer result)" : ulps_text(o.ulps) + " ulp");
    if (i < 2) row.push_back("errno: " + std::string(errno_state(o.err)));
    rows.push_back(row);
  }
  if (!block) {
    std::string line = head + " =";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      line += i ? " |" : "";
      for (const std::string& cell : rows[i])
        if (!cell.empty()) line += " " + cell;
    }
    return line + "\n";
  }
  // Columns as wide as their widest cell; a row without a value (the
  // platform's missing gammasgnl) does not widen them.
  std::vector<std::size_t> widths;
  for (const std::vector<std::string>& row : rows) {
    if (row.size() < 3) continue;
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t j = 0; j < row.size(); ++j) widths[j] = std::max(widths[j], row[j].size());
  }
  std::string text = head + "\n";
  for (const std::vector<std::string>& row : rows) {
    std::string line = " ";
    for (std::size_t j = 0; j < row.size(); ++j) line += " " + (j + 1 < row.size() ? pad(row[j], widths[j]) + " " : row[j]);
    while (line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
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

// The table of --range: x, the result, the result's pattern (but in the
// bits form, where both columns are patterns already) and errno, each
// column as wide as its widest possible entry; with --compare the errors of
// the library and of the platform follow. The value form is x and the
// result alone, without heading or padding.
void print_range(const settings& s, const function_info& f, const std::vector<std::string>& words) {
  if (f.arity != 1) throw bad_input(std::string("--range needs a one-argument function, ") + f.name + " takes two");
  if (words.size() != 5) throw bad_input("--range takes A B N");
  const long double a = parse_number(words[2]), b = parse_number(words[3]);
  if (!__builtin_isfinite(a) || !__builtin_isfinite(b))
    throw bad_input("--range needs finite A and B, got '" + (__builtin_isfinite(a) ? words[3] : words[2]) + "'");
  char* end;
  const long n = std::strtol(words[4].c_str(), &end, 10);
  if (*end != '\0' || n < 1 || n > 1000000)
    throw bad_input("'" + words[4] + "' is not a point count (1 to 1000000)");
  const bool integer = f.kind == kestrix_calc::result_kind::integer;
  const form column = s.shown == form::all || s.shown == form::value ? form::dec : s.shown;
  const bool bits_column = column != form::bits;
  const std::size_t x_width = width_of(column, s.digits, false), f_width = width_of(column, s.digits, integer);
  const std::size_t bits_width = width_of(form::bits, s.digits, false);
  const std::size_t errno_width = std::strlen("unchanged");
  if (s.shown != form::value) {
    std::string head = pad("x", x_width) + " " + pad(f.name, f_width);
    if (bits_column) head += " " + pad("bits", bits_width);
    head += "  " + std::string(s.compare ? pad("errno", errno_width) : "errno");
    if (s.compare) head += "  " + pad("ulps", 9) + "  " + platform_label(f) + " ulps";
    emit(head + "\n");
  }
  for (long i = 0; i < n && !write_errno; ++i) {
    outcome xo;
    xo.value = range_point(a, b, n, i);
    kestrix_calc::comparison k;
    if (s.compare) k = kestrix_calc::compare(f, xo.value, 0);
    else k.library = kestrix_calc::evaluate(f, f.library, xo.value, 0);
    const outcome& o = k.library;
    std::string line;
    if (s.shown == form::value) {
      line = field(xo, form::dec, s.digits) + " " + field(o, form::dec, s.digits);
      if (s.compare) line += " " + ulps_text(o.ulps) + " " + ulps_text(k.platform.ulps);
    } else {
      line = pad(field(xo, column, s.digits), x_width) + " " + pad(field(o, column, s.digits), f_width);
      if (bits_column) line += " " + bits_of(o.value);
      line += "  " + std::string(s.compare ? pad(errno_state(o.err), errno_width) : errno_state(o.err));
      if (s.compare) line += "  " + pad(ulps_text(o.ulps), 9) + "  " + ulps_text(k.platform.ulps);
    }
    emit(line + "\n");
  }
}

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    std::size_t j = i;
    while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// --batch: one answer per line of standard input; a blank line is passed
// over, a bad one reported on stderr by its number and the rest answered.
// Status 2 at the end if any line was bad.
int run_batch(const settings& s) {
  bool any_bad = false;
  char* buffer = nullptr;
  std::size_t capacity = 0;
  ssize_t length;
  unsigned long number = 0;
  while (!write_errno && (length = ::getline(&buffer, &capacity, stdin)) >= 0) {
    ++number;
    note_write_error();  // reading may flush what was written before
    if (write_errno) break;
    const std::vector<std::string> words = words_of(std::string(buffer, static_cast<std::size_t>(length)));
    if (words.empty()) continue;
    try {
      emit(answer(s, words, false));
    } catch (const bad_input& e) {
      std::fflush(stdout);  // the answers before it first, where both go to one place
      std::fprintf(stderr, "kestrix-calc: line %lu: %s\n", number, e.what());
      any_bad = true;
    }
  }
  const int read_errno = std::ferror(stdin) ? errno : 0;
  std::free(buffer);
  note_write_error();
  if (read_errno) {
    std::fprintf(stderr, "kestrix-calc: cannot read standard input: %s\n", std::strerror(read_errno));
    any_bad = true;
  }
  const int status = finish();
  return status ? status : any_bad ? 2 : 0;
}

int run(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "%s\n", usage_line);
    return 2;
  }
  const std::string first = argv[1];
  if (first == "--help" || first == "-h" || first == "--version" || first == "--list") {
    if (argc != 2) throw bad_input(first + " takes no arguments");
    if (first == "--version") {
      emit(std::string("kestrix-calc (kestrix-math) ") + KESTRIX_CALC_VERSION + "\n");
    } else if (first == "--list") {
      for (std::size_t i = 0; i < kestrix_calc::function_count; ++i) {
        const function_info& f = kestrix_calc::functions[i];
        emit(format("%-11s %-12s %-19s %d argument%s  %s\n", f.name, platform_label(f).c_str(),
                    library_label(f).c_str(), f.arity, f.arity == 1 ? " " : "s", f.errno_note));
      }
    } else {
      emit(help_text);
    }
    return finish();
  }
  settings s;
  bool batch = false;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    std::string opt = argv[i], value;
    const std::size_t eq = opt.find('=');
    const bool takes_value = opt.compare(0, eq, "--digits") == 0 || opt.compare(0, eq, "--format") == 0;
    if (takes_value) {
      if (eq != std::string::npos) {
        value = opt.substr(eq + 1);
        opt.resize(eq);
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        throw bad_input(opt + " needs a value");
      }
    }
    if (opt == "--compare") {
      s.compare = true;
    } else if (opt == "--batch") {
      batch = true;
    } else if (opt == "--digits") {
      char* end;
      errno = 0;
      const long d = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || errno || d < 1 || d > 100)
        throw bad_input("'" + value + "' is not a digit count (1 to 100)");
      s.digits = static_cast<int>(d);
    } else if (opt == "--format") {
      const struct {
        const char* name;
        form f;
      } forms[] = {{"dec", form::dec}, {"hex", form::hex}, {"bits", form::bits}, {"value", form::value}};
      bool known = false;
      for (const auto& k : forms)
        if (value == k.name) s.shown = k.f, known = true;
      if (!known) throw bad_input("'" + value + "' is not a format (dec, hex, bits or value)");
    } else if (opt == "--help" || opt == "-h" || opt == "--version" || opt == "--list") {
      throw bad_input(opt + " takes no arguments");
    } else {
      throw bad_input("unknown option '" + opt + "' (kestrix-calc --help lists them)");
    }
  }
  std::vector<std::string> words(argv + i, argv + argc);
  if (batch) {
    if (!words.empty()) throw bad_input("--batch reads FUNC ARG [ARG] from standard input, not from '" + words[0] + "'");
    return run_batch(s);
  }
  if (words.empty()) throw bad_input("FUNC missing (kestrix-calc --help)");
  if (words.size() >= 2 && words[1] == "--range") {
    print_range(s, find(words[0]), words);
  } else {
    emit(answer(s, words, true));
  }
  return finish();
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away is a write error with status 1, as the page
  // says, not a death by signal.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (const bad_input& e) {
    std::fprintf(stderr, "kestrix-calc: %s\n", e.what());
    return 2;
  }
}
