// Every entry point against its step-by-step model, bit for bit and errno
// for errno: over the samples of every range of the accuracy tables (the
// same draws, KESTRIX_ACCURACY_SCALE scaling them), each branch point of the
// method and its neighbours, the neighbourhood of every point of the
// branch-point table (branch_points.tsv, one row per comparison in the code),
// the arguments where a regrouped expression would change the result
// (regrouping_cases.tsv), the hunted worst cases, the special encodings
// of the x87 format, and random raw patterns; the special encodings and the
// branch points once more under each flush-to-zero / denormals-are-zero
// setting of the caller's SSE control register. A last bit or an errno that
// differs is a difference, printed with both sides as raw patterns.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/bits.hpp"
#include "../support/hunt.hpp"
#include "../support/oracle.hpp"
#include "model.hpp"

namespace kestrix_model {
namespace {

using kestrix_test::describe;
using kestrix_test::from_bits;

const long double inf = __builtin_infl();
const long double ldbl_max = 1.18973149535723176502e+4932L;

// Ordinary values at the ends of each binade class, and every encoding the
// unit treats specially, both signs.
std::vector<long double> special_encodings() {
  std::vector<long double> v;
  const std::pair<std::uint16_t, std::uint64_t> patterns[] = {
      {0x0000, 0},                      // zero
      {0x0000, 1},                      // LDBL_TRUE_MIN
      {0x0000, 0x7fffffffffffffffULL},  // the largest subnormal
      {0x0001, 0x8000000000000000ULL},  // LDBL_MIN
      {0x3ffe, 0x8000000000000000ULL},  // 0.5
      {0x3fff, 0x8000000000000000ULL},  // 1
      {0x3fff, 0xc000000000000000ULL},  // 1.5
      {0x403e, 0x8000000000000000ULL},  // 2^63
      {0x7ffe, 0xffffffffffffffffULL},  // LDBL_MAX
      {0x7fff, 0x8000000000000000ULL},  // infinity
      {0x7fff, 0xc000000000000000ULL},  // quiet NaN
      {0x7fff, 0xc000000000001234ULL},  // quiet NaN with a payload
      {0x7fff, 0x8000000000000001ULL},  // signalling NaN
      {0x7fff, 0xa5a5a5a5a5a5a5a5ULL},  // signalling NaN with a payload
      {0x3fff, 0x4000000000000000ULL},  // unnormal
      {0x4000, 0},                      // pseudo-zero (an unnormal)
      {0x0000, 0x8000000000000000ULL},  // pseudo-denormal, the value of LDBL_MIN
      {0x0000, 0x8000000000000001ULL},  // pseudo-denormal
      {0x7fff, 0},                      // pseudo-infinity
      {0x7fff, 0x4000000000000001ULL},  // pseudo-NaN
  };
  for (const auto& p : patterns) {
    v.push_back(from_bits(p.first, p.second));
    v.push_back(from_bits(static_cast<std::uint16_t>(p.first | 0x8000), p.second));
  }
  return v;
}

// The partners of a two-argument function's branch points.
std::vector<long double> partners() {
  return {-inf, -ldbl_max, -1.0L, -0.0L, 0.0L, 0x1p-16445L, 1.0L, ldbl_max, inf, from_bits(0x7fff, 0xc000000000000000ULL)};
}

long double stepped(long double x, int k) {
  for (; k > 0; --k) x = nextafterl(x, inf);
  for (; k < 0; ++k) x = nextafterl(x, -inf);
  return x;
}

const std::vector<kestrix_test::worst_row>& worst_cases() {
  static const std::vector<kestrix_test::worst_row> rows = [] {
    std::vector<kestrix_test::worst_row> v;
    std::string why;
    if (!kestrix_test::read_worst_cases(KESTRIX_WORST_CASES, &v, &why)) ADD_FAILURE() << why;
    return v;
  }();
  return rows;
}

// One point of the branch-point table: an argument (or a pair) and how many
// arguments to draw on each side of it.
struct table_point {
  long double x = 0, y = 0;
  bool pair = false;
  unsigned dense = 64;
};

// A row of tests/model/branch_points.tsv with its points, for one function.
struct branch_row {
  std::string where;  // file, comparison, table line: for the failure message
  std::vector<std::string> functions;
  std::vector<table_point> points;
};

std::vector<std::string> split(const std::string& s, char c) {
  std::vector<std::string> v;
  std::stringstream in(s);
  for (std::string f; std::getline(in, f, c);) v.push_back(f);
  return v;
}

// X, 1/X, 1+X (the value formed so, rounded once), X:Y (a pair); a suffix
// *N asks for N arguments each side instead of the default.
bool parse_point(std::string t, table_point* p) {
  auto number = [](const std::string& s, long double* v) {
    char* end = nullptr;
    *v = strtold(s.c_str(), &end);
    return !s.empty() && *end == '\0';
  };
  std::size_t star = t.find('*');
  if (star != std::string::npos) {
    p->dense = static_cast<unsigned>(std::stoul(t.substr(star + 1)));
    t = t.substr(0, star);
  }
  std::size_t colon = t.find(':');
  if (colon != std::string::npos) {
    p->pair = true;
    return number(t.substr(0, colon), &p->x) && number(t.substr(colon + 1), &p->y);
  }
  long double v;
  if (t.rfind("1/", 0) == 0 && number(t.substr(2), &v)) return p->x = 1 / v, true;
  if (t.rfind("1+", 0) == 0 && number(t.substr(2), &v)) return p->x = 1 + v, true;
  return number(t, &p->x);
}

const std::vector<branch_row>& branch_table() {
  static const std::vector<branch_row> rows = [] {
    std::vector<branch_row> v;
    std::ifstream in(KESTRIX_BRANCH_POINTS);
    if (!in) ADD_FAILURE() << "cannot read " << KESTRIX_BRANCH_POINTS;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      if (line.empty() || line[0] == '#' || line.rfind("file\t", 0) == 0) continue;
      std::vector<std::string> f = split(line, '\t');
      if (f.size() < 5) {
        ADD_FAILURE() << "branch_points.tsv:" << n << ": expected at least 5 fields";
        continue;
      }
      branch_row r;
      r.where = f[0] + ": " + f[1] + " (branch_points.tsv:" + std::to_string(n) + ")";
      if (f[3] != "-") r.functions = split(f[3], ',');
      if (f[4] != "-")
        for (const std::string& t : split(f[4], ',')) {
          table_point p;
          if (parse_point(t, &p)) r.points.push_back(p);
          else ADD_FAILURE() << "branch_points.tsv:" << n << ": cannot read the point " << t;
        }
      v.push_back(r);
    }
    return v;
  }();
  return rows;
}

// tests/model/regrouping_cases.tsv: (function, argument) pairs where a
// regrouped expression of the method changes the result, as the search
// found them.
const std::vector<std::pair<std::string, long double>>& regrouping_cases() {
  static const std::vector<std::pair<std::string, long double>> rows = [] {
    std::vector<std::pair<std::string, long double>> v;
    std::ifstream in(KESTRIX_REGROUPING_CASES);
    if (!in) ADD_FAILURE() << "cannot read " << KESTRIX_REGROUPING_CASES;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      if (line.empty() || line[0] == '#' || line.rfind("function\t", 0) == 0) continue;
      std::vector<std::string> f = split(line, '\t');
      char* end = nullptr;
      long double x = f.size() >= 2 ? strtold(f[1].c_str(), &end) : 0;
      if (f.size() < 3 || *end != '\0') {
        ADD_FAILURE() << "regrouping_cases.tsv:" << n << ": expected function, argument, expression";
        continue;
      }
      v.emplace_back(f[0], x);
    }
    return v;
  }();
  return rows;
}

class mxcsr_scope {
 public:
  explicit mxcsr_scope(unsigned bits) : saved_(_mm_getcsr()) { _mm_setcsr((saved_ & ~0x8040u) | bits); }
  ~mxcsr_scope() { _mm_setcsr(saved_); }

 private:
  unsigned saved_;
};

std::string errno_text(int e) {
  if (e == 0) return "untouched";
  if (e == EDOM) return "EDOM";
  if (e == ERANGE) return "ERANGE";
  return std::to_string(e);
}

class comparison {
 public:
  comparison(const model_entry& m, const kestrix_test::function_entry& f) : m_(m), f_(f) {}

  void check(long double x, long double y) {
    const bool unary = f_.arity == 1;
    errno = kestrix_test::errno_sentinel;
    long double got = unary ? f_.kestrix1(x) : f_.kestrix2(x, y);
    int got_error = errno == kestrix_test::errno_sentinel ? 0 : errno;
    errno = kestrix_test::errno_sentinel;
    outcome want = unary ? m_.unary(x) : m_.binary(x, y);
    ++count_;
    // An integer result travels as a long double in the range tables:
    // every 64-bit integer converts exactly.
    bool same = m_.integer ? static_cast<long long>(got) == want.integer : kestrix_test::same_bits(got, want.value);
    if (same && got_error == want.error) return;
    if (++differences_ > 12) return;
    std::string args = "x = " + describe(x) + (unary ? "" : ", y = " + describe(y));
    std::string lib = m_.integer ? std::to_string(static_cast<long long>(got)) : describe(got);
    std::string model = m_.integer ? std::to_string(want.integer) : describe(want.value);
    ADD_FAILURE() << m_.name << "(" << args << ")" << where_ << ":\n  library " << lib << ", errno "
                  << errno_text(got_error) << "\n  model   " << model << ", errno " << errno_text(want.error);
  }

  // The samples of every range. KESTRIX_MODEL_ARGUMENTS (the opt-in long
  // run) asks for that many arguments per function in all, shared out among
  // its ranges in the proportions of their default counts.
  void ranges() {
    double total = 0;
    for (const kestrix_test::accuracy_range& r : f_.ranges) total += r.samples;
    const char* wanted = std::getenv("KESTRIX_MODEL_ARGUMENTS");
    const double per_default = wanted && total > 0 ? std::strtod(wanted, nullptr) / total : 0;
    for (const kestrix_test::accuracy_range& r : f_.ranges) {
      kestrix_test::sample_stream rng(kestrix_test::range_seed(f_.name, r.label));
      const unsigned long long n = per_default > 0 ? static_cast<unsigned long long>(r.samples * per_default + 0.5)
                                                   : kestrix_test::scaled_samples(r.samples);
      for (unsigned long long i = 0; i < n; ++i) {
        long double x, y;
        kestrix_test::draw(r, f_.arity, rng, &x, &y);
        check(x, y);
      }
    }
  }

  void branch_points() {
    constexpr int k = 8;
    for (long double p : m_.branch_points)
      for (int i = -k; i <= k; ++i) {
        long double x = stepped(p, i);
        if (f_.arity == 1) {
          check(x, 0);
          continue;
        }
        for (long double q : partners()) {
          check(x, q);
          check(q, x);
        }
        check(x, p);
        check(p, x);
      }
    constexpr int kp = 4;
    for (const auto& pq : m_.branch_pairs)
      for (int i = -kp; i <= kp; ++i)
        for (int j = -kp; j <= kp; ++j) check(stepped(pq.first, i), stepped(pq.second, j));
  }

  // Every row of the branch-point table that names this function: each point
  // with both signs, a few ulps either side, and a dense sample between it
  // and the powers of two around it (the binade on each side where it is
  // one), uniform and at every scale of distance from the point. A two-argument function steps each point's x against the
  // partners (and y, for a pair).
  void table_points() {
    constexpr int k = 4;
    for (const branch_row& r : branch_table()) {
      if (std::find(r.functions.begin(), r.functions.end(), f_.name) == r.functions.end()) continue;
      where_ = " near " + r.where;
      for (const table_point& p : r.points)
        for (long double s : {1.0L, -1.0L}) {
          if (p.pair) {
            for (int i = -k; i <= k; ++i)
              for (int j = -k; j <= k; ++j) check(stepped(s * p.x, i), stepped(p.y, j));
            continue;
          }
          const long double x = s * p.x;
          for (int i = -2 * k; i <= 2 * k; ++i) {
            if (f_.arity == 1) {
              check(stepped(x, i), 0);
              continue;
            }
            for (long double q : partners()) {
              check(stepped(x, i), q);
              check(q, stepped(x, i));
            }
          }
          if (f_.arity != 1 || !std::isfinite(x) || x == 0) continue;
          kestrix_test::sample_stream rng(kestrix_test::range_seed(f_.name, r.where.c_str(), ++draws_));
          const long double a = std::fabs(x);
          int e;
          frexpl(a, &e);
          const long double lo = ldexpl(0.5L, e);  // the binade [lo, 2 lo) holds a
          const long double sides[2][2] = {{a == lo ? lo / 2 : lo, a}, {a, 2 * lo}};
          // Half of each side uniform, half at distances from the point
          // spread over every scale down to its ulp.
          const unsigned n = kestrix_test::scaled_samples(p.dense);
          for (int side = 0; side < 2; ++side) {
            const long double from = sides[side][0], to = std::fmin(sides[side][1], ldbl_max);
            for (unsigned i = 0; i < n; ++i) {
              long double v = rng.uniform(from, to);
              if (i & 1) {
                const long double d = (to - from) * exp2l(-rng.uniform(0, 64));
                v = side == 0 ? a - d : a + d;
              }
              check(std::copysign(v, x), 0);
            }
          }
        }
    }
    where_.clear();
  }

  void regrouping() {
    for (const auto& c : regrouping_cases())
      if (c.first == f_.name) check(c.second, 0);
  }

  void worst() {
    for (const kestrix_test::worst_row& w : worst_cases())
      if (w.function == f_.name) check(w.w.x, w.w.y);
  }

  void specials() {
    const std::vector<long double> e = special_encodings();
    for (long double x : e) {
      if (f_.arity == 1) check(x, 0);
      else
        for (long double y : e) check(x, y);
    }
  }

  // Any ten bytes, and any valid operand pattern, half and half.
  void raw_patterns() {
    kestrix_test::sample_stream rng(kestrix_test::range_seed(f_.name, "raw patterns"));
    const unsigned n = kestrix_test::scaled_samples(20000);
    auto any = [&](bool valid) {
      std::uint64_t m = rng.next();
      auto se = static_cast<std::uint16_t>(rng.next());
      if (valid && (se & 0x7fff) != 0) m |= 0x8000000000000000ULL;
      return from_bits(se, m);
    };
    for (unsigned i = 0; i < n; ++i) {
      bool valid = i & 1;
      long double x = any(valid);
      check(x, f_.arity == 1 ? 0 : any(valid));
    }
  }

  void under_sse_modes() {
    for (unsigned bits : {0x8000u, 0x0040u, 0x8040u}) {
      mxcsr_scope mode(bits);
      where_ = bits == 0x8000u ? " with FTZ" : bits == 0x0040u ? " with DAZ" : " with FTZ and DAZ";
      specials();
      branch_points();
    }
    where_.clear();
  }

  unsigned long long count() const { return count_; }
  unsigned long long differences() const { return differences_; }

 private:
  const model_entry& m_;
  const kestrix_test::function_entry& f_;
  unsigned long long count_ = 0, differences_ = 0;
  std::string where_;
  std::uint64_t draws_ = 0;
};

class model_comparison : public ::testing::TestWithParam<std::string> {};

TEST_P(model_comparison, bit_for_bit_and_errno) {
  const model_entry* m = find_model(GetParam());
  const kestrix_test::function_entry* f = kestrix_test::find_function(GetParam());
  ASSERT_NE(m, nullptr);
  ASSERT_NE(f, nullptr) << "no accuracy table entry for " << GetParam();
  ASSERT_TRUE(f->arity == 1 ? m->unary != nullptr : m->binary != nullptr) << GetParam();
  auto start = std::chrono::steady_clock::now();
  comparison c(*m, *f);
  c.ranges();
  c.branch_points();
  c.table_points();
  c.regrouping();
  c.worst();
  c.specials();
  c.raw_patterns();
  c.under_sse_modes();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("[ model    ] %-10s %9llu arguments, %llu differences, %.2f s\n", m->name, c.count(),
              c.differences(), seconds);
  EXPECT_EQ(c.differences(), 0u) << GetParam();
}

std::vector<std::string> model_names() {
  std::vector<std::string> v;
  for (const model_entry& m : all_models()) v.push_back(m.name);
  return v;
}

INSTANTIATE_TEST_SUITE_P(each, model_comparison, ::testing::ValuesIn(model_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace kestrix_model
