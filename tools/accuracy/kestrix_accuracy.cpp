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
// function of the error over each of its ranges, drawn by gnuplot.
#include <gnu/libc-version.h>
#include <mpfr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "oracle.hpp"

namespace {

using kestrix_test::accuracy_range;
using kestrix_test::function_entry;
using kestrix_test::range_stats;
using kestrix_test::sample_stream;
using kestrix_test::sampling;

struct options {
  long samples = 0;  // 0: each range's own count
  std::uint64_t seed = 0x6b657374726978ULL;  // the accuracy tests' base seed
  std::vector<std::string> functions;
  std::string csv, plot_dir;
  unsigned threads = 0;
  unsigned plot_samples = 1500;  // per range
};

void usage(FILE* out) {
  std::fprintf(out,
               "usage: kestrix-accuracy [--samples N] [--seed S] [--func NAME[,NAME...]] [--csv FILE]\n"
               "                        [--plot DIR] [--plot-samples N] [--threads N] [--list]\n"
               "Measures kestrix-math and the platform libm against MPFR over the accuracy\n"
               "tests' ranges and prints a Markdown table. Without --samples each range uses\n"
               "its own sample count; without --seed the samples are the accuracy tests' own.\n");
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

// Error in ulps of both libraries at plot_samples points of every range, one
// panel per range, written as data for gnuplot, which draws DIR/<name>.png.
// Exponent-spread ranges and ranges beyond a double's reach are drawn over
// log2|x|, the others over x.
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
        em = std::min(kestrix_test::ulp_error(m, exact), top);
      }
      long double ax = std::fabs(x);
      if (ax > 1e300L || (ax != 0 && ax < 1e-300L)) logx = true;
      xs.push_back(x);
      eks.push_back(std::min(kestrix_test::ulp_error(k, exact), top));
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
               "set multiplot layout %zu,%zu title \"%s: error in ulps against MPFR "
               "(red: platform libm, blue: kestrix-math)%s\"\n"
               "set ylabel 'ulps'\nset grid\nunset key\n",
               cols * 560, rows * 300 + 40, base.c_str(), rows, cols, f.name,
               f.arity == 2 ? "; y sampled over its range" : "");
  for (std::size_t ri = 0; ri < n; ++ri) {
    const accuracy_range& r = f.ranges[ri];
    bool logx = log_axis[ri];
    std::string label = r.label;
    for (char& c : label)
      if (c == '"' || c == '\\') c = '\'';
    std::fprintf(g,
                 "set title \"%s\"\nset xlabel '%s'\nset yrange [0:%g]\n"
                 "plot '%s' using 1:3 with points pt 7 ps 0.25 lc rgb '#d62728', "
                 "'%s' using 1:2 with points pt 7 ps 0.25 lc rgb '#1f77b4'\n",
                 label.c_str(), logx ? "log2 |x|" : "x", std::max(0.5, 1.05 * top_error[ri]), data_files[ri].c_str(),
                 data_files[ri].c_str());
  }
  std::fprintf(g, "unset multiplot\n");
  std::fclose(g);
  std::string cmd = "gnuplot '" + script + "'";
  int rc = std::system(cmd.c_str());
  for (const std::string& d : data_files) std::remove(d.c_str());
  std::remove(script.c_str());
  return rc == 0;
}

void print_markdown(const std::vector<task>& tasks, const options& o, int argc, char** argv) {
  std::printf("# Accuracy of kestrix-math and the platform libm against MPFR\n\n");
  std::string args;
  for (int i = 1; i < argc; ++i) args += std::string(" ") + argv[i];
  std::printf("Made by `kestrix-accuracy%s` (`scripts/accuracy%s` builds and runs it; glibc %s, MPFR %s, reference "
              "at %d bits). ",
              args.c_str(), args.c_str(), gnu_get_libc_version(), mpfr_get_version(),
              static_cast<int>(kestrix_test::working_precision));
  std::printf("Samples per range: %s; seed base 0x%llx.\n\n",
              o.samples ? std::to_string(o.samples).c_str() : "each range's own count",
              static_cast<unsigned long long>(o.seed));
  std::printf("Errors are in ulps of the exact value; *CR* is the share of correctly rounded results; *special* "
              "counts NaN against a number, a wrong infinity or a zero of the wrong sign.\n\n");
  bool any = false;
  for (const task& t : tasks)
    if (!t.f->exact) any = true;
  if (any) {
    std::printf("## Special functions\n\n");
    std::printf("| function | range | samples | kestrix max ulp | at x | mean | CR | special | libm max ulp | at x "
                "| mean | CR | special |\n");
    std::printf("|---|---|---:|---:|---|---:|---:|---:|---:|---|---:|---:|---:|\n");
    for (const task& t : tasks) {
      if (t.f->exact) continue;
      std::printf("| %s | %s | %llu | %s | `%s` | %s | %s%% | %llu |", t.f->name, t.r->label, t.k.samples,
                  fixed(t.k.max_ulps, 3).c_str(), where(*t.f, t.k).c_str(), fixed(t.k.mean_ulps, 3).c_str(),
                  fixed(100 * t.k.correctly_rounded_share, 1).c_str(), t.k.special_mismatches);
      if (t.has_libm)
        std::printf(" %s | `%s` | %s | %s%% | %llu |\n", fixed(t.m.max_ulps, 3).c_str(), where(*t.f, t.m).c_str(),
                    fixed(t.m.mean_ulps, 3).c_str(), fixed(100 * t.m.correctly_rounded_share, 1).c_str(),
                    t.m.special_mismatches);
      else
        std::printf(" — | — | — | — | — |\n");
    }
    std::printf("\n");
  }
  bool any_exact = false;
  for (const task& t : tasks)
    if (t.f->exact) any_exact = true;
  if (any_exact) {
    std::printf("## Exact functions (bit for bit against the exact reference)\n\n");
    std::printf("| function | range | samples | kestrix mismatches | first at | libm mismatches | first at |\n");
    std::printf("|---|---|---:|---:|---|---:|---|\n");
    for (const task& t : tasks) {
      if (!t.f->exact) continue;
      std::printf("| %s | %s | %llu | %llu | %s |", t.f->name, t.r->label, t.k.samples, t.k.exact_mismatches,
                  t.k.exact_mismatches ? ("`" + where(*t.f, t.k) + "`").c_str() : "—");
      if (t.has_libm)
        std::printf(" %llu | %s |\n", t.m.exact_mismatches,
                    t.m.exact_mismatches ? ("`" + where(*t.f, t.m) + "`").c_str() : "—");
      else
        std::printf(" — | — |\n");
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
    else if (a == "--seed") o.seed = std::strtoull(value().c_str(), nullptr, 0);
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
  print_markdown(tasks, o, argc, argv);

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
    std::printf("## Plots\n\nError in ulps over each range of each function, both libraries, %u samples per "
                "range (errors above 1000 ulps drawn at 1000), kestrix-math in blue drawn over the platform libm in red, so "
                "that where both libraries return the same value only blue shows; exact functions have none.\n\n",
                o.plot_samples);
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
