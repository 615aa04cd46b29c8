// kestrix-accuracy: kestrix-math and the platform libm side by side against
// MPFR, over the range tables of the accuracy tests.
//
// For every function and range: the largest error in ulps and the argument
// where it occurs, the mean error, the share of correctly rounded results and
// the count of special-value mismatches (NaN against a number, a wrong
// infinity, a zero of the wrong sign), for both libraries on the same
// deterministic samples. Exact functions (rounding, copysign, fmax, fmin,
// nextafter) are counted in mismatches against the exact reference instead.
// Output: Markdown on stdout, optionally CSV, and with --plot one PNG per
// function of the error over each of its ranges, drawn by gnuplot. Beside the
// sampled figures stand the worst known cases of both libraries, from the
// worst-case table (tests/accuracy/worst_cases.csv).
//
// --hunt searches every range for its worst case instead (hunt.hpp), for both
// libraries, on all threads within a time budget, merges what it finds with
// the table (a case already known is measured again and kept unless beaten)
// and writes the table back; it fails when a kestrix-math worst case exceeds
// its range's bound in the accuracy tests.
#include <gnu/libc-version.h>
#include <mpfr.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "hunt.hpp"
#include "oracle.hpp"

#ifndef KESTRIX_WORST_CASES
#define KESTRIX_WORST_CASES "tests/accuracy/worst_cases.csv"
#endif

namespace {

using kestrix_test::accuracy_range;
using kestrix_test::function_entry;
using kestrix_test::range_stats;
using kestrix_test::sample_stream;
using kestrix_test::sampling;
using kestrix_test::worst_case;
using kestrix_test::worst_row;

struct options {
  long samples = 0;  // 0: each range's own count
  std::uint64_t seed = 0x6b657374726978ULL;  // the accuracy tests' base seed
  std::vector<std::string> functions;
  std::string csv, plot_dir;
  unsigned threads = 0;
  unsigned plot_samples = 1500;  // per range
  bool seed_given = false;
  bool hunt = false;
  double seconds = 60;  // the hunt's whole budget
  std::string worst = KESTRIX_WORST_CASES;  // the worst-case table read
  std::string out;  // the table written by --hunt (default: the one read)
};

void usage(FILE* out) {
  std::fprintf(out,
               "usage: kestrix-accuracy [--samples N] [--seed S] [--func NAME[,NAME...]] [--csv FILE]\n"
               "                        [--plot DIR] [--plot-samples N] [--threads N] [--worst FILE] [--list]\n"
               "       kestrix-accuracy --hunt [--seconds S] [--func NAME,...] [--threads N] [--worst FILE]\n"
               "                        [--out FILE]\n"
               "Measures kestrix-math and the platform libm against MPFR over the accuracy\n"
               "tests' ranges and prints a Markdown table. Without --samples each range uses\n"
               "its own sample count; without --seed the samples are the accuracy tests' own.\n"
               "The worst known cases come from the table FILE (default %s).\n"
               "--hunt searches every range of both libraries for its largest error for S\n"
               "seconds in all (default 60) and merges the worst cases into FILE, or writes\n"
               "them to --out; it exits 1 when a kestrix-math worst case exceeds its bound.\n",
               KESTRIX_WORST_CASES);
}

struct task {
  const function_entry* f;
  const accuracy_range* r;
  range_stats k, m;
  bool has_libm;
};

std::string hex(long double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%La", v);
  return b;
}

std::string where(const function_entry& f, const range_stats& s) {
  return f.arity == 2 ? hex(s.worst_x) + ", " + hex(s.worst_y) : hex(s.worst_x);
}

const char* library_name(bool libm_side) { return libm_side ? "libm" : "kestrix"; }

std::string fixed(double v, int digits) {
  if (std::isinf(v)) return "inf";
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", digits, v);
  return b;
}

// One sample of a range, drawn exactly as the accuracy test draws it.
void draw(const function_entry& f, const accuracy_range& r, sample_stream& rng, long double* x, long double* y) {
  *y = 0;
  if (r.generate) {
    r.generate(rng, x, y);
    return;
  }
  *x = (r.how == sampling::uniform) ? rng.uniform(r.lo, r.hi) : rng.log_uniform(r.lo, r.hi);
  if (f.arity == 2) *y = (r.how2 == sampling::uniform) ? rng.uniform(r.lo2, r.hi2) : rng.log_uniform(r.lo2, r.hi2);
}

bool has_libm(const function_entry& f) { return f.arity == 1 ? f.libm1 != nullptr : f.libm2 != nullptr; }

template <class F> void parallel_for(std::size_t n, unsigned threads, F body) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  unsigned t = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(n)));
  for (unsigned i = 0; i < t; ++i)
    pool.emplace_back([&] {
      for (std::size_t k; (k = next.fetch_add(1)) < n;) body(k);
      mpfr_free_cache();  // MPFR's constant caches are per thread
    });
  for (std::thread& th : pool) th.join();
}

// A range's name as a plot's panel shows it: where x lies, without the
// method's own terms (which path or form serves it, root_eps, top), which
// the range tables and the tables of the report keep.
std::string plain_name(const char* label) {
  static const char* const terms[][2] = {
      {"root_eps", "2^-31.5"},
      {"top", "11356.5"},
      {"6.4f", "6.4"},
      {"1 + erf(-z) on ", ""},
      {"2 - erfc(-z) on ", ""},
      {"reflection where the product overflows ", "Gamma(-x) beyond LDBL_MAX, "},
      {"recurrence ", ""},
      {"reflection ", ""},
      {"rational ", ""},
      {"series ", ""},
      {"log1p branch ", ""},
      {"log branch ", ""},
      {"log + ln2 ", ""},
      {"x itself ", ""},
      {"sqrt1pm1 branch ", ""},
      {"log1p difference ", ""},
      {"quotient near 1: ", "near 1, "},
      {"quotient ", ""},
      {"product form ", ""},
      {"difference form ", ""},
      {"small ", ""},
      {"log of Gamma ", ""},
      {"Lanczos ", ""},
      {" (Lanczos)", ""},
      {" (table)", ""},
      {" to overflow", ", up to overflow"},
      {", absolute x 2^-64", ", error in units of 2^-64"},
  };
  std::string s = label;
  for (const auto& t : terms)
    for (std::size_t p = 0; (p = s.find(t[0], p)) != std::string::npos; p += std::strlen(t[1]))
      s.replace(p, std::strlen(t[0]), t[1]);
  if (s.size() > 5 && s.compare(s.size() - 5, 5, " both") == 0) s = "x and y in " + s.substr(0, s.size() - 5);
  for (char& c : s)
    if (c == '"' || c == '\\') c = '\'';
  return s;
}

// Error in ulps of both libraries at plot_samples points of every range, one
// panel per range, written as data for gnuplot, which draws DIR/<name>.png.
// Exponent-spread ranges and ranges beyond a double's reach are drawn over
// log2|x|, the others over x. kestrix-math's points are drawn first as dots,
// the platform's over them as rings, so that where both libraries make the
// same error both stay visible; a dashed line marks 0.5 ulp, the error of a
// correctly rounded result at worst.
bool plot_function(const function_entry& f, const options& o) {
  std::string base = o.plot_dir + "/" + f.name;
  std::string script = base + ".gp";
  std::vector<std::string> data_files;
  mpfr_t exact;
  mpfr_init2(exact, kestrix_test::working_precision);
  // Errors beyond the plot's top (special-value mismatches among them) are
  // drawn at the top.
  const double top = 1e3;
  std::vector<char> log_axis(f.ranges.size(), 0);
  std::vector<double> top_error(f.ranges.size(), 0);
  for (std::size_t ri = 0; ri < f.ranges.size(); ++ri) {
    const accuracy_range& r = f.ranges[ri];
    std::string data = base + "." + std::to_string(ri) + ".dat";
    data_files.push_back(data);
    sample_stream rng(kestrix_test::range_seed(f.name, r.label, o.seed));
    std::vector<long double> xs;
    std::vector<double> eks, ems;
    // A range drawn over exponents, or one whose arguments leave a double's
    // range (gnuplot reads doubles), is drawn over log2|x|.
    bool logx = r.how == sampling::log_uniform && !r.generate;
    for (unsigned i = 0; i < o.plot_samples; ++i) {
      long double x, y;
      draw(f, r, rng, &x, &y);
      kestrix_test::evaluate_reference(f.reference, x, y, exact);
      long double k = f.arity == 1 ? f.kestrix1(x) : f.kestrix2(x, y);
      double em = -1;
      if (has_libm(f)) {
        long double m = f.arity == 1 ? f.libm1(x) : f.libm2(x, y);
        em = std::min(kestrix_test::range_error(r, m, exact), top);
      }
      long double ax = std::fabs(x);
      if (ax > 1e300L || (ax != 0 && ax < 1e-300L)) logx = true;
      xs.push_back(x);
      eks.push_back(std::min(kestrix_test::range_error(r, k, exact), top));
      ems.push_back(em);
    }
    log_axis[ri] = logx;
    for (std::size_t i = 0; i < xs.size(); ++i) top_error[ri] = std::max({top_error[ri], eks[i], ems[i]});
    FILE* d = std::fopen(data.c_str(), "w");
    if (!d) return false;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      long double abscissa = logx ? std::log2(std::fabs(xs[i])) : xs[i];
      std::fprintf(d, "%.21Lg %.6g %.6g\n", abscissa, eks[i], ems[i]);
    }
    std::fclose(d);
  }
  mpfr_clear(exact);
  FILE* g = std::fopen(script.c_str(), "w");
  if (!g) return false;
  std::size_t n = f.ranges.size();
  std::size_t cols = n > 1 ? 2 : 1, rows = (n + cols - 1) / cols;
  std::fprintf(g,
               "set terminal pngcairo size %zu,%zu font 'sans,9' noenhanced\n"
               "set output '%s.png'\n"
               "set multiplot layout %zu,%zu title \"%s: error against MPFR, %u samples per range%s "
               "(errors above %g drawn at %g)\"\n"
               "set grid\nset key top right samplen 1 font ',8' spacing 0.9\n",
               cols * 560, rows * 300 + 40, base.c_str(), rows, cols, f.name, o.plot_samples,
               f.arity == 2 ? ", y drawn over its range" : "", top, top);
  for (std::size_t ri = 0; ri < n; ++ri) {
    const accuracy_range& r = f.ranges[ri];
    const char* unit = r.absolute ? "units of 2^-64" : "ulps";
    // Room above the points for the key.
    double ymax = std::max(1.0, 1.45 * top_error[ri]);
    std::fprintf(g,
                 "set title \"%s\"\nset xlabel '%s'\nset ylabel '%s'\nset yrange [0:%g]\n"
                 "plot '%s' using 1:2 with points pt 7 ps 0.3 lc rgb '#1f77b4' title 'kestrix-math', "
                 "'%s' using 1:($3 < 0 ? NaN : $3) with points pt 6 ps 0.6 lc rgb '#d62728' "
                 "title 'platform libm (glibc %s)', "
                 "0.5 with lines dt 2 lw 1.2 lc rgb '#404040' title '0.5 %s'\n",
                 plain_name(r.label).c_str(), log_axis[ri] ? "log2 |x|" : "x", unit, ymax, data_files[ri].c_str(),
                 data_files[ri].c_str(), gnu_get_libc_version(), r.absolute ? "x 2^-64" : "ulp");
  }
  std::fprintf(g, "unset multiplot\n");
  std::fclose(g);
  std::string cmd = "gnuplot '" + script + "'";
  int rc = std::system(cmd.c_str());
  for (const std::string& d : data_files) std::remove(d.c_str());
  std::remove(script.c_str());
  return rc == 0;
}

// Markdown text wrapped at 100 columns, continuation lines indented by
// indent; a code span is never broken.
std::string wrap(const std::string& text, std::size_t indent) {
  std::vector<std::string> words;
  std::string w;
  bool code = false;
  for (char c : text) {
    if (c == '`') code = !code;
    if (c == ' ' && !code) {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) words.push_back(w);
  std::string out, line(text.find_first_not_of(' ') == std::string::npos ? 0 : text.find_first_not_of(' '), ' ');
  for (const std::string& word : words) {
    if (!line.empty() && line.size() + 1 + word.size() > 100) {
      out += line + "\n";
      line = std::string(indent, ' ');
    } else if (!line.empty() && line.find_first_not_of(' ') != std::string::npos) {
      line += ' ';
    }
    line += word;
  }
  return out + line + "\n";
}

std::string at_text(const function_entry& f, long double x, long double y) {
  return f.arity == 2 ? hex(x) + ", " + hex(y) : hex(x);
}

// One library's figures over one range: the worst known case and the sampled ones.
std::string figures(const std::vector<worst_row>& rows, const task& t, bool libm_side) {
  const range_stats& s = libm_side ? t.m : t.k;
  std::string text;
  const worst_row* w = kestrix_test::find_row(rows, t.f->name, t.r->label, library_name(libm_side));
  if (w) text += "worst known **" + fixed(w->w.ulps, 3) + "** at `" + at_text(*t.f, w->w.x, w->w.y) + "`; ";
  text += "sampled: max " + fixed(s.max_ulps, 3) + " at `" + at_text(*t.f, s.worst_x, s.worst_y) + "`, mean " +
          fixed(s.mean_ulps, 3) + ", " + fixed(100 * s.correctly_rounded_share, 1) + "% correctly rounded";
  if (s.special_mismatches) text += ", " + std::to_string(s.special_mismatches) + " special-value mismatches";
  return text;
}

void print_markdown(const std::vector<task>& tasks, const std::vector<worst_row>& worst, const options& o, int argc,
                    char** argv) {
  std::printf("# Accuracy of kestrix-math and the platform libm against MPFR\n\n");
  std::string args;
  for (int i = 1; i < argc; ++i) args += std::string(" ") + argv[i];
  std::string libm = std::string("glibc ") + gnu_get_libc_version();
  std::printf("%s\n", wrap("Made by `scripts/accuracy" + args + "`, which builds and runs `kestrix-accuracy" + args +
                               "` (" + libm + ", MPFR " + mpfr_get_version() + ", reference at " +
                               std::to_string(static_cast<int>(kestrix_test::working_precision)) +
                               " bits). Samples per range: " +
                               (o.samples ? std::to_string(o.samples) : std::string("each range's own count")) +
                               "; seed base " + [&] {
                                 char b[32];
                                 std::snprintf(b, sizeof b, "0x%llx", static_cast<unsigned long long>(o.seed));
                                 return std::string(b);
                               }() + ".",
                           0)
                          .c_str());
  std::printf("%s\n", wrap("Errors are in ulps of the exact value (for an *absolute* range in units of 2^-64). "
                           "*Worst known* is the largest error that the worst-case hunt has found over the range "
                           "(`scripts/accuracy --hunt --seconds 2400 --threads 3`, which keeps what earlier runs "
                           "found in `tests/accuracy/worst_cases.csv`), with its argument; the accuracy tests "
                           "replay each of them, and each range's bound in the tests is its worst known case "
                           "rounded up. *Sampled* figures are over the deterministic samples of the range: the "
                           "largest error and its argument, the mean and the share of correctly rounded results; "
                           "a special-value mismatch (NaN against a number, a wrong infinity, a zero of the wrong "
                           "sign) is counted apart. In tgamma's range below -1754.55 a zero of either sign counts "
                           "as right: the library gives +0 for a negative Gamma(x) that underflows.",
                           0)
                          .c_str());
  bool any = false;
  for (const task& t : tasks)
    if (!t.f->exact) any = true;
  if (any && !worst.empty()) {
    // Per function: the largest worst known error in ulps of either library
    // and its range (absolute ranges apart: their unit differs).
    std::printf("## Worst known per function\n\n");
    const function_entry* shown = nullptr;
    for (const task& t : tasks) {
      if (t.f->exact || t.f == shown) continue;
      shown = t.f;
      std::string item = std::string("- ") + t.f->name + ":";
      for (bool libm_side : {false, true}) {
        const worst_row* top = nullptr;
        for (const accuracy_range& r : t.f->ranges) {
          const worst_row* w =
              r.absolute ? nullptr : kestrix_test::find_row(worst, t.f->name, r.label, library_name(libm_side));
          if (w && (!top || w->w.ulps > top->w.ulps)) top = w;
        }
        item += libm_side ? "; " + libm + " " : " kestrix-math ";
        if (!top) item += "—";
        else
          item += "**" + fixed(top->w.ulps, 3) + "** over " + top->range + " at `" +
                  at_text(*t.f, top->w.x, top->w.y) + "`";
      }
      std::printf("%s", wrap(item, 2).c_str());
    }
    std::printf("\n");
  }
  if (any) {
    std::printf("## Special functions, range by range\n");
    const function_entry* shown = nullptr;
    for (const task& t : tasks) {
      if (t.f->exact) continue;
      if (t.f != shown) {
        std::printf("\n### %s\n\n", t.f->name);
        shown = t.f;
      }
      std::printf("%s", wrap("- " + std::string(t.r->label) + ", " + std::to_string(t.k.samples) + " samples" +
                                 (t.r->absolute ? " (absolute error)" : ""),
                             2)
                            .c_str());
      std::printf("%s", wrap("  - kestrix-math: " + figures(worst, t, false), 4).c_str());
      if (t.has_libm) std::printf("%s", wrap("  - " + libm + ": " + figures(worst, t, true), 4).c_str());
    }
    std::printf("\n");
  }
  bool any_exact = false;
  for (const task& t : tasks)
    if (t.f->exact) any_exact = true;
  if (any_exact) {
    std::printf("## Exact functions (bit for bit against the exact reference)\n\n");
    std::printf("Mismatches over the samples, with the first argument of one.\n\n");
    for (const task& t : tasks) {
      if (!t.f->exact) continue;
      std::string item = std::string("- ") + t.f->name + ", " + t.r->label + ", " + std::to_string(t.k.samples) +
                         " samples: kestrix-math " + std::to_string(t.k.exact_mismatches) + " mismatches" +
                         (t.k.exact_mismatches ? " (at `" + where(*t.f, t.k) + "`)" : std::string());
      if (t.has_libm)
        item += ", " + libm + " " + std::to_string(t.m.exact_mismatches) +
                (t.m.exact_mismatches ? " (at `" + where(*t.f, t.m) + "`)" : std::string());
      std::printf("%s", wrap(item, 2).c_str());
    }
    std::printf("\n");
  }
}

bool write_csv(const std::vector<task>& tasks, const std::string& file) {
  FILE* c = std::fopen(file.c_str(), "w");
  if (!c) return false;
  std::fprintf(c, "function,range,library,samples,exact,max_ulps,worst_x,worst_y,mean_ulps,correctly_rounded,"
                  "special_mismatches,exact_mismatches\n");
  for (const task& t : tasks)
    for (int side = 0; side < 2; ++side) {
      if (side == 1 && !t.has_libm) continue;
      const range_stats& s = side ? t.m : t.k;
      std::fprintf(c, "%s,\"%s\",%s,%llu,%d,%.6g,%La,%La,%.6g,%.6f,%llu,%llu\n", t.f->name, t.r->label,
                   side ? "libm" : "kestrix", s.samples, t.f->exact ? 1 : 0, s.max_ulps, s.worst_x, s.worst_y,
                   s.mean_ulps, s.correctly_rounded_share, s.special_mismatches, s.exact_mismatches);
    }
  return std::fclose(c) == 0;
}

bool stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

// One hunt: a function's range for one library.
struct hunt_task {
  const function_entry* f;
  const accuracy_range* r;
  bool libm_side;
  double seconds;
  worst_case found;
  kestrix_test::hunt_progress progress;
};


int run_hunt(const std::vector<const function_entry*>& chosen, const options& o, unsigned threads) {
  std::vector<worst_row> old;
  std::string why;
  if (!kestrix_test::read_worst_cases(o.worst, &old, &why))
    std::fprintf(stderr, "kestrix-accuracy: no worst cases to start from (%s)\n", why.c_str());

  // The budget is shared out over all hunts, exact functions at a fifth of
  // a share: their only error would be a mismatch.
  std::size_t n = 0;
  for (const function_entry* f : chosen) n += f->ranges.size() * (has_libm(*f) ? 2 : 1);
  std::vector<hunt_task> tasks(n);  // in place: their progress is atomic
  n = 0;
  double shares = 0;
  for (const function_entry* f : chosen)
    for (const accuracy_range& r : f->ranges)
      for (int side = 0; side < 2; ++side) {
        if (side == 1 && !has_libm(*f)) continue;
        hunt_task& t = tasks[n++];
        t.f = f;
        t.r = &r;
        t.libm_side = side == 1;
        shares += f->exact ? 0.2 : 1.0;
      }
  for (hunt_task& t : tasks) t.seconds = o.seconds * threads * (t.f->exact ? 0.2 : 1.0) / shares;

  std::atomic<std::size_t> done{0}, latest{0};
  std::atomic<bool> finished{false};
  auto start = std::chrono::steady_clock::now();
  std::thread display;
  if (stderr_is_terminal())
    display = std::thread([&] {
      while (!finished.load()) {
        const hunt_task& t = tasks[latest.load()];
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        int left = static_cast<int>(std::max(0.0, o.seconds - elapsed));
        std::fprintf(stderr, "\r\033[Khunt: %zu/%zu done | %s %s, %s: best %.3f ulp | %d:%02d left", done.load(),
                     tasks.size(), t.f->name, t.r->label, library_name(t.libm_side), t.progress.best.load(),
                     left / 60, left % 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
      std::fprintf(stderr, "\r\033[K");
    });
  parallel_for(tasks.size(), threads, [&](std::size_t k) {
    hunt_task& t = tasks[k];
    latest.store(k);
    // The known worst cases of both libraries: each library is measured at
    // the other's worst argument too.
    std::vector<worst_case> starts;
    for (bool side : {t.libm_side, !t.libm_side})
      if (const worst_row* w = kestrix_test::find_row(old, t.f->name, t.r->label, library_name(side)))
        starts.push_back(w->w);
    kestrix_test::hunt_budget b;
    b.seconds = t.seconds;
    // A new seed per run unless one is given: each run searches afresh and
    // the table keeps the worst of all runs.
    std::uint64_t base = o.seed_given ? o.seed : o.seed ^ static_cast<std::uint64_t>(std::time(nullptr));
    t.found = kestrix_test::hunt_range(*t.f, *t.r, t.libm_side, b,
                                       kestrix_test::range_seed(t.f->name, t.r->label, base + (t.libm_side ? 1 : 0)),
                                       starts, &t.progress);
    ++done;
  });
  finished.store(true);
  if (display.joinable()) display.join();

  // The table in the order of the range tables: hunted rows, and the old
  // rows of functions not hunted this time.
  std::vector<worst_row> rows;
  for (const function_entry& f : kestrix_test::all_functions())
    for (const accuracy_range& r : f.ranges)
      for (int side = 0; side < 2; ++side) {
        const char* lib = library_name(side == 1);
        const hunt_task* hit = nullptr;
        for (const hunt_task& t : tasks)
          if (t.f == &f && t.r == &r && t.libm_side == (side == 1)) hit = &t;
        if (hit && hit->found.ulps >= 0) rows.push_back({f.name, r.label, lib, hit->found});
        else if (const worst_row* w = kestrix_test::find_row(old, f.name, r.label, lib)) rows.push_back(*w);
      }
  std::string out = o.out.empty() ? o.worst : o.out;
  if (!kestrix_test::write_worst_cases(out, rows)) {
    std::fprintf(stderr, "kestrix-accuracy: cannot write %s\n", out.c_str());
    return 1;
  }

  std::printf("# Worst cases hunted over %.0f s on %u threads\n\n", o.seconds, threads);
  std::printf("| function | range | bound | kestrix worst | at | found by | libm worst | at | found by |\n");
  std::printf("|---|---|---:|---:|---|---|---:|---|---|\n");
  int status = 0;
  for (const function_entry* f : chosen)
    for (const accuracy_range& r : f->ranges) {
      const worst_row* k = kestrix_test::find_row(rows, f->name, r.label, "kestrix");
      const worst_row* m = kestrix_test::find_row(rows, f->name, r.label, "libm");
      auto at = [&](const worst_row* w) {
        return f->arity == 2 ? hex(w->w.x) + ", " + hex(w->w.y) : hex(w->w.x);
      };
      std::printf("| %s | %s | %s |", f->name, r.label, fixed(r.bound_ulps, 2).c_str());
      if (k) std::printf(" %s | `%s` | %s |", fixed(k->w.ulps, 3).c_str(), at(k).c_str(), k->w.found_by.c_str());
      else std::printf(" — | — | — |");
      if (m) std::printf(" %s | `%s` | %s |\n", fixed(m->w.ulps, 3).c_str(), at(m).c_str(), m->w.found_by.c_str());
      else std::printf(" — | — | — |\n");
      if (k && !(k->w.ulps <= r.bound_ulps)) {
        std::fprintf(stderr, "kestrix-accuracy: %s over %s: worst case %.4f ulp at %s exceeds the bound %.2f\n",
                     f->name, r.label, k->w.ulps, at(k).c_str(), r.bound_ulps);
        status = 1;
      }
    }
  std::printf("\nkestrix-accuracy: %zu ranges hunted, table %s\n", tasks.size(), out.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  options o;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "kestrix-accuracy: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--samples") o.samples = std::strtol(value().c_str(), nullptr, 0);
    else if (a == "--seed") {
      o.seed = std::strtoull(value().c_str(), nullptr, 0);
      o.seed_given = true;
    }
    else if (a == "--func") {
      std::string v = value();
      for (std::size_t p = 0, q; p <= v.size(); p = q + 1) {
        q = v.find(',', p);
        if (q == std::string::npos) q = v.size();
        if (q > p) o.functions.push_back(v.substr(p, q - p));
      }
    } else if (a == "--csv") o.csv = value();
    else if (a == "--plot") o.plot_dir = value();
    else if (a == "--plot-samples") o.plot_samples = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 0));
    else if (a == "--threads") o.threads = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 0));
    else if (a == "--list") list = true;
    else if (a == "--hunt") o.hunt = true;
    else if (a == "--seconds") o.seconds = std::strtod(value().c_str(), nullptr);
    else if (a == "--worst") o.worst = value();
    else if (a == "--out") o.out = value();
    else if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else {
      std::fprintf(stderr, "kestrix-accuracy: unknown option %s\n", a.c_str());
      usage(stderr);
      return 2;
    }
  }
  if (o.samples < 0) {
    std::fprintf(stderr, "kestrix-accuracy: --samples must be positive\n");
    return 2;
  }
  const std::vector<function_entry>& all = kestrix_test::all_functions();
  if (list) {
    for (const function_entry& f : all) {
      std::printf("%s\n", f.name);
      for (const accuracy_range& r : f.ranges) std::printf("  %s (%u samples)\n", r.label, r.samples);
    }
    return 0;
  }
  std::vector<const function_entry*> chosen;
  for (const std::string& n : o.functions) {
    const function_entry* f = kestrix_test::find_function(n);
    if (!f) {
      std::fprintf(stderr, "kestrix-accuracy: no range table for '%s' (not live yet?); --list shows them\n",
                   n.c_str());
      return 2;
    }
    chosen.push_back(f);
  }
  if (o.functions.empty())
    for (const function_entry& f : all) chosen.push_back(&f);

  // MPFR keeps its exponent range per thread only when built thread-safe.
  unsigned threads = o.threads ? o.threads : std::max(1u, std::thread::hardware_concurrency());
  if (!mpfr_buildopt_tls_p()) threads = 1;
  if (o.hunt) return run_hunt(chosen, o, threads);
  std::vector<worst_row> worst;
  kestrix_test::read_worst_cases(o.worst, &worst);

  std::vector<task> tasks;
  for (const function_entry* f : chosen)
    for (const accuracy_range& r : f->ranges) tasks.push_back({f, &r, {}, {}, has_libm(*f)});
  // Both sides of every range are independent jobs.
  parallel_for(tasks.size() * 2, threads, [&](std::size_t k) {
    task& t = tasks[k / 2];
    bool libm_side = k % 2 == 1;
    if (libm_side && !t.has_libm) return;
    unsigned n = o.samples ? static_cast<unsigned>(o.samples) : t.r->samples;
    (libm_side ? t.m : t.k) =
        kestrix_test::measure(*t.f, *t.r, libm_side, n, kestrix_test::range_seed(t.f->name, t.r->label, o.seed));
  });
  print_markdown(tasks, worst, o, argc, argv);

  int status = 0;
  if (!o.csv.empty() && !write_csv(tasks, o.csv)) {
    std::fprintf(stderr, "kestrix-accuracy: cannot write %s\n", o.csv.c_str());
    status = 1;
  }
  if (!o.plot_dir.empty()) {
    mkdir(o.plot_dir.c_str(), 0777);
    std::vector<const function_entry*> plotted;
    for (const function_entry* f : chosen)
      if (!f->exact && !f->ranges.empty()) plotted.push_back(f);
    std::vector<char> ok(plotted.size(), 0);
    parallel_for(plotted.size(), threads, [&](std::size_t k) { ok[k] = plot_function(*plotted[k], o); });
    std::printf("## Plots\n\n%s\n",
                wrap("The error over each range of each function, " + std::to_string(o.plot_samples) +
                         " samples per range (errors above 1000 drawn at 1000): kestrix-math as blue dots, the "
                         "platform libm as red rings drawn over them (where both make the same error the ring "
                         "surrounds the dot), and the 0.5-ulp line, the most a correctly rounded result is off. "
                         "Each panel names where x lies; the lists above name the method's path too. Exact "
                         "functions have none.",
                     0)
                    .c_str());
    for (std::size_t k = 0; k < plotted.size(); ++k) {
      if (!ok[k]) {
        std::fprintf(stderr, "kestrix-accuracy: plotting %s failed (is gnuplot installed?)\n", plotted[k]->name);
        status = 1;
        continue;
      }
      std::printf("![%s](plots/%s.png)\n\n", plotted[k]->name, plotted[k]->name);
    }
  }
  return status;
}
