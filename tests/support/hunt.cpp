/*
 * Searches a range for arguments where a function's result lies furthest from an MPFR reference,
 * and reads and writes the table of such points. hunt_range builds a hunter, whose run spends one
 * budget on given starts, samples, threshold scans and walks. Each of these measures its points
 * through consider, which counts evaluations and keeps the best point. The meter compares that
 * count and the clock with fractions of the whole budget, so a phase ends at a running total, not
 * after a share of its own. Two small pools carry the best samples and scan points into the walks.
 */
#include "hunt.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>

namespace kestrix_test {
namespace {

// y is ignored for one-argument functions. Any arity other than 1 goes through the two-argument
// pointers.
long double call(const function_entry& f, bool libm_side, long double x, long double y) {
  if (f.arity == 1) return libm_side ? f.libm1(x) : f.kestrix1(x);
  return libm_side ? f.libm2(x, y) : f.kestrix2(x, y);
}

// Time and evaluations spent, against fractions of the budget.
class meter {
 public:
  explicit meter(const hunt_budget& b) : b_(b), start_(std::chrono::steady_clock::now()) {
    // With neither limit set a hunt would never end, so it gets 100000 evaluations.
    if (b_.seconds <= 0 && b_.evaluations == 0) b_.evaluations = 100000;
  }
  // True once either limit reaches the fraction. With 100000 evaluations and fraction 0.3 that is
  // at 30000 used, counted from the start of the hunt. A limit of zero is not tested.
  bool spent(double fraction, unsigned long long used) const {
    if (b_.evaluations && static_cast<double>(used) >= fraction * static_cast<double>(b_.evaluations)) return true;
    if (b_.seconds > 0) {
      std::chrono::duration<double> d = std::chrono::steady_clock::now() - start_;
      if (d.count() >= fraction * b_.seconds) return true;
    }
    return false;
  }

 private:
  hunt_budget b_;
  std::chrono::steady_clock::time_point start_;
};

// The largest errors seen, each point once.
class pool {
 public:
  // The size must be at least 1: offer looks for the lowest entry of a full pool, and an empty
  // vector has none.
  explicit pool(std::size_t size) : size_(size) {}
  void offer(const worst_case& c) {
    // A repeated point would take a second slot and later a second walk from the same place. The
    // comparison is by value, so +0 and -0 count as one point.
    for (const worst_case& p : v_)
      if (p.x == c.x && p.y == c.y) return;
    if (v_.size() < size_) {
      v_.push_back(c);
      return;
    }
    auto low = std::min_element(v_.begin(), v_.end(),
                                [](const worst_case& a, const worst_case& b) { return a.ulps < b.ulps; });
    // A full pool gives up its lowest entry, and only for a strictly larger error; on a tie the
    // older point stays.
    if (c.ulps > low->ulps) *low = c;
  }
  const std::vector<worst_case>& points() const { return v_; }

 private:
  std::size_t size_;
  std::vector<worst_case> v_;
};

// State of one hunt: the random stream, the evaluation count, the best point and one MPFR variable
// that each evaluation reuses. It holds the function and the range by reference, so both must
// outlive it.
class hunter {
 public:
  hunter(const function_entry& f, const accuracy_range& r, bool libm_side, const hunt_budget& b, std::uint64_t seed,
         hunt_progress* progress)
      : f_(f), r_(r), libm_(libm_side), meter_(b), rng_(seed), progress_(progress) {
    mpfr_init2(exact_, working_precision);
  }
  ~hunter() { mpfr_clear(exact_); }
  // A copy would share the MPFR storage of exact_, and both destructors would clear it.
  hunter(const hunter&) = delete;
  hunter& operator=(const hunter&) = delete;

  // Measures one point and returns its error, which the callers use for their pools and walks.
  // best_ starts at -1 ulp, so a first error of 0 is already recorded. Callers check the range
  // beforehand; nothing here does.
  double consider(long double x, long double y, const char* how) {
    ++count_;
    long double got = call(f_, libm_, x, y);
    evaluate_reference(f_.reference, x, y, exact_);
    double e = range_error(r_, got, exact_);
    if (e > best_.ulps) {
      best_ = {x, y, e, how};
      if (progress_) progress_->best.store(e);
    }
    // The shared counter is updated once in 64 evaluations, so a display can lag by up to 63. The
    // best error is stored as soon as it rises.
    if (progress_ && (count_ & 63) == 0) progress_->evaluations.store(count_);
    return e;
  }

  worst_case run(const std::vector<worst_case>& starts) {
    pool from_samples(4), from_scans(4);
    for (const worst_case& s : starts) {
      // A start outside the range is dropped, since its error would be reported for a range it
      // does not belong to. A range with a generator but no contains skips this test and its
      // starts are all measured.
      if ((r_.contains || !r_.generate) && !in_range(r_, f_.arity, s.x, s.y)) continue;
      double e = consider(s.x, s.y, s.found_by.c_str());
      from_samples.offer({s.x, s.y, e, s.found_by});
    }
    std::vector<long double> near = thresholds_here();
    // For two arguments the thresholds are ratios, so they can't be tested against the range here;
    // having one is enough to plan a scan.
    bool scans = !near.empty() || (f_.arity == 2 && !f_.thresholds.empty());
    // Ends of the phases as fractions of the whole budget. For 100000 evaluations, a function that
    // is not exact and has scans samples up to 30000, scans up to 60000 and walks to the end;
    // without scans it samples up to 50000. An exact function has no walks, so its sampling and
    // scans share everything.
    double end_sampling = f_.exact ? (scans ? 0.7 : 1.0) : (scans ? 0.3 : 0.5);
    double end_scans = f_.exact ? 1.0 : 0.6;

    // Counts the random draws alone, without the starts, because top_radius derives the sample
    // spacing from it.
    unsigned long long drawn = 0;
    while (!meter_.spent(end_sampling, count_)) {
      long double x, y;
      draw(r_, f_.arity, rng_, &x, &y);
      ++drawn;
      double e = consider(x, y, "sample");
      from_samples.offer({x, y, e, "sample"});
    }
    if (scans) scan(near, end_scans, &from_scans);
    if (f_.exact) return best_;

    // Walks from the best points of both phases, each continued in turn
    // from where its last walk ended, until the budget is spent. Walking
    // only from the best point found would spend the budget around one point,
    // a previous table's case above all, however much higher the error rises
    // elsewhere in the range.
    std::vector<worst_case> chains = from_samples.points();
    chains.insert(chains.end(), from_scans.points().begin(), from_scans.points().end());
    // Highest error first, so a budget that runs out during the first round has gone to the most
    // promising points.
    std::sort(chains.begin(), chains.end(),
              [](const worst_case& a, const worst_case& b) { return a.ulps > b.ulps; });
    int top = top_radius(drawn);
    for (std::size_t i = 0; !chains.empty() && !meter_.spent(1.0, count_); i = (i + 1) % chains.size())
      chains[i] = walk(chains[i], top);
    return best_;
  }

  unsigned long long evaluations() const { return count_; }

 private:
  // The thresholds with a point of the range within an ulp of them.
  std::vector<long double> thresholds_here() const {
    // A threshold just outside the range is kept when a neighbour one ulp away is inside, as
    // happens at an open end.
    std::vector<long double> v;
    if (f_.arity != 1) return v;
    for (long double t : f_.thresholds)
      if (in_range(r_, 1, t, 0) || in_range(r_, 1, step_ulps(t, 1), 0) || in_range(r_, 1, step_ulps(t, -1), 0))
        v.push_back(t);
    return v;
  }

  // Offset number i of a scan: 0, then +-2^j and +-2^j (1 + u) ulps for
  // j = 0 ... 63, then +-1, +-2, ... ulps.
  long double offset(unsigned long long i) {
    if (i == 0) return 0;
    --i;
    // Four offsets per power of two: plus and minus 2^j, then plus and minus a random value from
    // 2^j up to below 2^(j+1). For j = 3 these are 8, -8, and two of size 8 to 15, each with its
    // own random factor.
    if (i < 256) {
      long double m = ldexpl(1.0L, static_cast<int>(i / 4));
      if (i & 2) m *= 1 + static_cast<long double>(rng_.next() >> 11) * 0x1p-53L;
      return (i & 1) ? -floorl(m) : floorl(m);
    }
    i -= 256;
    // The first dense offset, at i = 257 on entry, gives k = 1; the next ones are -1, 2, -2.
    long double k = static_cast<long double>(i / 2 + 1);
    return (i & 1) ? -k : k;
  }

  void scan(const std::vector<long double>& near, double end, pool* out) {
    for (unsigned long long i = 0;; ++i) {
      bool any = false;
      if (f_.arity == 1) {
        for (long double t : near) {
          // Checked before each point, so the scan stops within a round and leaves the rest of the
          // budget to the walks.
          if (meter_.spent(end, count_)) return;
          long double x = step_ulps(t, offset(i));
          if (!in_range(r_, 1, x, 0)) continue;
          any = true;
          double e = consider(x, 0, "threshold");
          out->offer({x, 0, e, "threshold"});
        }
      } else {
        // Ratios y/x (or x/y) at a threshold: one argument from the range,
        // the other the threshold multiple of it, stepped.
        for (long double t : f_.thresholds) {
          if (meter_.spent(end, count_)) return;
          long double x, y;
          draw(r_, 2, rng_, &x, &y);
          long double off = offset(i);
          // Rounds alternate between deriving x from y and y from x. The derived argument is built
          // from absolute values and then gets back the sign it was drawn with, so all sign
          // combinations of the range stay possible.
          if (i & 1) x = copysignl(step_ulps(fabsl(y) * t, off), x);
          else y = copysignl(step_ulps(fabsl(x) * t, off), y);
          if (!in_range(r_, 2, x, y)) continue;
          any = true;
          double e = consider(x, y, "threshold");
          out->offer({x, y, e, "threshold"});
        }
      }
      // Past the geometric offsets a round with no point in the range ends
      // the scan: the dense offsets only move further out.
      if (!any && i > 257) return;
    }
  }

  // The first walking radius: about the spacing of the samples, in ulps, and
  // at least 2^40.
  int top_radius(unsigned long long drawn) const {
    // With 30000 draws log2 is about 14.9, rounded up to 15, which gives radius 2^48. From 2^23
    // draws on the lower bound of 40 holds. The floor of 1 keeps log2 away from zero when nothing
    // was drawn.
    double n = std::max(1.0, static_cast<double>(drawn));
    int e = 63 - static_cast<int>(std::ceil(std::log2(n)));
    return std::min(62, std::max(40, e));
  }

  // A whole number of ulps with random sign and size from 2^(e-1) to below 2^e: for e = 3, 4 to 7.
  // For e = 0 the floor would be 0, so the size is raised to 1.
  long double random_steps(int e) {
    long double m = ldexpl(0.5L + static_cast<long double>(rng_.next() >> 11) * 0x1p-54L, e);
    long double k = std::max(1.0L, floorl(m));
    return (rng_.next() & 1) ? -k : k;
  }

  // A walk from cur; returns the point it ended at, the largest error seen.
  worst_case walk(worst_case cur, int top) {
    const int trials = f_.arity == 1 ? 12 : 20;
    // The radius halves once 12 or 20 trials in a row bring no gain. A gain resets the count and
    // keeps the radius, so a walk goes on at a scale that still pays.
    for (int e = top; e >= 0; --e) {
      for (int fails = 0; fails < trials;) {
        if (meter_.spent(1.0, count_)) return cur;
        long double x = cur.x, y = cur.y;
        long double k = random_steps(e);
        if (f_.arity == 1) {
          x = step_ulps(x, k);
        } else {
          switch (rng_.next() % 4) {
            case 0: x = step_ulps(x, k); break;
            case 1: y = step_ulps(y, k); break;
            case 2: x = step_ulps(x, k); y = step_ulps(y, k); break;
            // Opposite steps let the walk follow a direction in which one argument grows as the
            // other shrinks.
            default: x = step_ulps(x, k); y = step_ulps(y, -k); break;
          }
        }
        // Steps that change nothing or leave the range cost no evaluation but count as failures;
        // otherwise a point hemmed in by the range's edge could hold the loop at one radius.
        if ((x == cur.x && y == cur.y) || !in_range(r_, f_.arity, x, y)) {
          ++fails;
          continue;
        }
        double err = consider(x, y, "walk");
        if (err > cur.ulps) {
          cur = {x, y, err, "walk"};
          fails = 0;
        } else {
          ++fails;
        }
      }
    }
    return cur;
  }

  const function_entry& f_;
  const accuracy_range& r_;
  bool libm_;
  meter meter_;
  sample_stream rng_;
  hunt_progress* progress_;
  mpfr_t exact_;
  unsigned long long count_ = 0;
  worst_case best_;
};

// CSV fields, double quotes around a field that needs them.
std::vector<std::string> split_csv(const std::string& line) {
  // Starts with one empty field, so even an empty line yields a field. Commas inside quotes are
  // text and a doubled quote stands for one: a,"b,""c""" gives a and b,"c". A carriage return
  // outside quotes is dropped.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        out.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        out.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.emplace_back();
    } else if (c != '\r') {
      out.back() += c;
    }
  }
  return out;
}

// The inverse of split_csv for one field: inner quotes are doubled, then the whole is wrapped.
std::string quote(const std::string& s) {
  std::string q = "\"";
  for (char c : s) q += (c == '"') ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

}  // namespace

long double step_ulps(long double x, long double k) {
  if (k == 0) return x;
  // Zero has no exponent of its own; this value makes its ulp 2^-16445, the smallest subnormal.
  int e = -16381;
  if (x != 0) frexpl(x, &e);  // x = m 2^e, m in [0.5, 1): ulp 2^(e - 64)
  // For x = 1, frexpl gives e = 1 and the ulp is 2^-63. The lower bound keeps subnormals at their
  // fixed spacing. The ulp is that of the starting x, even when the step crosses into another
  // binade.
  int ue = std::max(e - 64, -16445);
  long double s = k;
  // s 2^ue without an intermediate overflow or underflow
  s = ldexpl(s, ue);
  long double r = x + s;
  return std::isfinite(r) ? r : x;
}

double error_at(const function_entry& f, const accuracy_range& r, bool libm_side, long double x, long double y,
                mpfr_prec_t precision, bool use_check) {
  mpfr_t exact;
  mpfr_init2(exact, precision);
  long double got = call(f, libm_side, x, y);
  // Without a check reference the ordinary one is used, at the precision asked for.
  evaluate_reference(use_check && f.check ? f.check : f.reference, x, y, exact);
  double e = range_error(r, got, exact);
  mpfr_clear(exact);
  return e;
}

worst_case hunt_range(const function_entry& f, const accuracy_range& r, bool libm_side, const hunt_budget& budget,
                      std::uint64_t seed, const std::vector<worst_case>& starts, hunt_progress* progress) {
  worst_case best;
  {
    hunter h(f, r, libm_side, budget, seed, progress);
    best = h.run(starts);
  }
  // Nothing was measured, so there is no point to evaluate again.
  if (best.ulps < 0) return best;
  // The worst case once more, at higher precision and where there is one by
  // an independent reference; that figure is the one kept.
  double again = error_at(f, r, libm_side, best.x, best.y, check_precision, true);
  // The two figures may differ by 0.01 ulp plus a thousandth: for 2 ulp, by 0.012. A larger gap is
  // only reported; the higher-precision figure replaces the first either way.
  if (std::fabs(again - best.ulps) > 0.01 + 1e-3 * best.ulps)
    std::fprintf(stderr, "hunt: %s over %s (%s): %.4f ulp at working precision, %.4f at %ld bits\n", f.name,
                 r.label, libm_side ? "libm" : "kestrix", best.ulps, again, static_cast<long>(check_precision));
  best.ulps = again;
  return best;
}

worst_case sample_range(const function_entry& f, const accuracy_range& r, bool libm_side,
                        unsigned long long samples, std::uint64_t seed) {
  sample_stream rng(seed);
  mpfr_t exact;
  mpfr_init2(exact, working_precision);
  // With zero samples this is returned as it stands, with ulps at -1.
  worst_case best;
  for (unsigned long long i = 0; i < samples; ++i) {
    long double x, y;
    draw(r, f.arity, rng, &x, &y);
    long double got = call(f, libm_side, x, y);
    evaluate_reference(f.reference, x, y, exact);
    double e = range_error(r, got, exact);
    if (e > best.ulps) best = {x, y, e, "sample"};
  }
  mpfr_clear(exact);
  return best;
}

bool read_worst_cases(const std::string& path, std::vector<worst_row>* rows, std::string* error) {
  std::ifstream in(path);
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  if (!in) return fail("cannot open");
  std::string line;
  if (!std::getline(in, line) || line != "function,range,library,x,y,ulp,found_by")
    return fail("header is not function,range,library,x,y,ulp,found_by");
  // Rows are cleared once the header has matched. A later bad line leaves the rows read before it
  // in place, so callers should use them only on true.
  rows->clear();
  for (unsigned n = 2; std::getline(in, line); ++n) {
    if (line.empty()) continue;
    std::vector<std::string> f = split_csv(line);
    if (f.size() != 7) return fail("line " + std::to_string(n) + ": " + std::to_string(f.size()) + " fields");
    worst_row r;
    r.function = f[0];
    r.range = f[1];
    r.library = f[2];
    char* end = nullptr;
    r.w.x = std::strtold(f[3].c_str(), &end);
    // An empty field needs its own test: strtold then stops at the terminator, which looks like a
    // full match.
    if (f[3].empty() || *end) return fail("line " + std::to_string(n) + ": x is not a number");
    r.w.y = 0;
    if (!f[4].empty()) {
      r.w.y = std::strtold(f[4].c_str(), &end);
      if (*end) return fail("line " + std::to_string(n) + ": y is not a number");
    }
    r.w.ulps = std::strtod(f[5].c_str(), &end);
    if (f[5].empty() || *end) return fail("line " + std::to_string(n) + ": ulp is not a number");
    r.w.found_by = f[6];
    rows->push_back(r);
  }
  return true;
}

bool write_worst_cases(const std::string& path, const std::vector<worst_row>& rows) {
  FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return false;
  std::fprintf(out, "function,range,library,x,y,ulp,found_by\n");
  for (const worst_row& r : rows) {
    // The arity decides whether y is written. A function that find_function does not know gets an
    // empty y, which reads back as 0.
    const function_entry* f = find_function(r.function);
    char y[64] = "";
    if (f && f->arity == 2) std::snprintf(y, sizeof y, "%La", r.w.y);
    // %La writes the arguments in hexadecimal, so they read back exactly; the error is rounded to
    // four decimals. Only the range is quoted, so the other text fields must hold no comma or
    // quote.
    std::fprintf(out, "%s,%s,%s,%La,%s,%.4f,%s\n", r.function.c_str(), quote(r.range).c_str(), r.library.c_str(),
                 r.w.x, y, r.w.ulps, r.w.found_by.c_str());
  }
  // Buffered output may reach the disk only here, so a full disk can first show as a failed close.
  return std::fclose(out) == 0;
}

// The first match wins. The pointer refers into rows and is lost when that vector reallocates.
const worst_row* find_row(const std::vector<worst_row>& rows, const std::string& function, const std::string& range,
                          const std::string& library) {
  for (const worst_row& r : rows)
    if (r.function == function && r.range == range && r.library == library) return &r;
  return nullptr;
}

}  // namespace kestrix_test
