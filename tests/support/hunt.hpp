// The worst-case hunt: a directed search for the largest error of one
// library over one range of the accuracy tables, and the table of worst cases
// (tests/accuracy/worst_cases.csv) that records what it found.
//
// A hunt of one range runs three phases on one budget of time and
// evaluations:
//   1. samples drawn as the range draws them, keeping the largest errors;
//   2. dense scans on both sides of every threshold of the function that lies
//      in the range: first at offsets of 2^j ulps (j = 0 ... 63), then at
//      1, 2, 3, ... ulps, all thresholds in turn;
//   3. walks from the best points of both: random steps of up to R ulps at
//      shrinking R (from the samples' spacing, at least 2^40, down to 1),
//      keeping a move when the error grows; two-argument functions step in
//      x, in y, and in both together. The walks take the starting points in
//      turn, each continuing from where its last walk ended, so that no one
//      point (a previous table's case) takes the whole budget.
// Every point stays inside the range (in_range). The best point is then
// evaluated once more against a reference at check_precision bits.
#ifndef KESTRIX_TESTS_SUPPORT_HUNT_HPP
#define KESTRIX_TESTS_SUPPORT_HUNT_HPP

#include <atomic>
#include <string>
#include <vector>

#include "oracle.hpp"

namespace kestrix_test {

constexpr mpfr_prec_t check_precision = 1024;

struct worst_case {
  long double x = 0, y = 0;
  double ulps = -1;      // -1: nothing measured yet
  std::string found_by;  // sample, threshold, walk, or a previous table's entry
};

struct hunt_budget {
  double seconds = 0;                   // 0: no time limit
  unsigned long long evaluations = 0;   // 0: no limit
};

// Progress of a running hunt, for display from another thread.
struct hunt_progress {
  std::atomic<double> best{0};
  std::atomic<unsigned long long> evaluations{0};
};

// Error of one library at (x, y) in the range's measure, against the
// reference at the given precision (the check reference when asked for).
double error_at(const function_entry& f, const accuracy_range& r, bool libm_side, long double x, long double y,
                mpfr_prec_t precision = working_precision, bool use_check = false);

// The hunt of one range for one library. Starting points (a previous table's
// entries) are measured first, so the result is never below them.
worst_case hunt_range(const function_entry& f, const accuracy_range& r, bool libm_side, const hunt_budget& budget,
                      std::uint64_t seed, const std::vector<worst_case>& starts = {},
                      hunt_progress* progress = nullptr);

// Largest error over plain random samples of the range, as the accuracy
// tests draw them: the baseline a hunt must beat.
worst_case sample_range(const function_entry& f, const accuracy_range& r, bool libm_side,
                        unsigned long long samples, std::uint64_t seed);

// x moved by k units in the last place of x (k of any size and sign); x
// itself where the move leaves the finite range.
long double step_ulps(long double x, long double k);

// One row of the worst-case table.
struct worst_row {
  std::string function, range, library;  // library: "kestrix" or "libm"
  worst_case w;
};

// The table: header function,range,library,x,y,ulp,found_by; x and y as %La
// (y empty for one-argument functions), ranges quoted. Reading returns false
// when the file is missing or malformed (message in *error).
bool read_worst_cases(const std::string& path, std::vector<worst_row>* rows, std::string* error = nullptr);
bool write_worst_cases(const std::string& path, const std::vector<worst_row>& rows);

// The row of a function, range and library, or nullptr.
const worst_row* find_row(const std::vector<worst_row>& rows, const std::string& function, const std::string& range,
                          const std::string& library);

}  // namespace kestrix_test

#endif
