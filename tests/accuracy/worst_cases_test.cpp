// The worst-case table (tests/accuracy/worst_cases.csv, made by
// scripts/accuracy --hunt) replayed: every range of every function has a
// hunted worst case for kestrix-math and for the platform libm, each argument
// lies in its range, and kestrix-math's error there is what the table says and
// within the range's bound. A bound below a known worst case fails here,
// whatever the random samples of the accuracy test happen to reach.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/bits.hpp"
#include "../support/hunt.hpp"

namespace kestrix_test {
namespace {

const std::vector<worst_row>& table() {
  static const std::vector<worst_row> rows = [] {
    std::vector<worst_row> v;
    std::string why;
    if (!read_worst_cases(KESTRIX_WORST_CASES, &v, &why)) ADD_FAILURE() << why;
    return v;
  }();
  return rows;
}

const accuracy_range* range_of(const function_entry& f, const std::string& label) {
  for (const accuracy_range& r : f.ranges)
    if (label == r.label) return &r;
  return nullptr;
}

TEST(worst_cases, every_range_has_one_for_each_library) {
  for (const function_entry& f : all_functions())
    for (const accuracy_range& r : f.ranges) {
      EXPECT_NE(find_row(table(), f.name, r.label, "kestrix"), nullptr) << f.name << " over " << r.label;
      if (f.arity == 1 ? f.libm1 != nullptr : f.libm2 != nullptr)
        EXPECT_NE(find_row(table(), f.name, r.label, "libm"), nullptr) << f.name << " over " << r.label;
    }
  for (const worst_row& w : table()) {
    const function_entry* f = find_function(w.function);
    ASSERT_NE(f, nullptr) << "no function " << w.function;
    EXPECT_NE(range_of(*f, w.range), nullptr) << w.function << " has no range " << w.range;
    EXPECT_TRUE(w.library == "kestrix" || w.library == "libm") << w.library;
  }
}

TEST(worst_cases, each_argument_lies_in_its_range) {
  for (const worst_row& w : table()) {
    const function_entry* f = find_function(w.function);
    const accuracy_range* r = f ? range_of(*f, w.range) : nullptr;
    if (!r || (r->generate && !r->contains)) continue;  // a generated range without a predicate: only sampled
    EXPECT_TRUE(in_range(*r, f->arity, w.w.x, w.w.y))
        << w.function << " over " << w.range << " (" << w.library << "): x = " << describe(w.w.x)
        << ", y = " << describe(w.w.y);
  }
}

// Replayed at working precision, against the figure the hunt checked at
// higher precision: a different error means the function changed and the
// table (with the bounds and the documents made from it) is out of date.
TEST(worst_cases, kestrix_within_bound_at_each) {
  for (const worst_row& w : table()) {
    if (w.library != "kestrix") continue;
    const function_entry* f = find_function(w.function);
    const accuracy_range* r = f ? range_of(*f, w.range) : nullptr;
    if (!r) continue;
    double now = error_at(*f, *r, false, w.w.x, w.w.y);
    std::string where = w.function + " over " + w.range + " at x = " + describe(w.w.x) +
                        (f->arity == 2 ? ", y = " + describe(w.w.y) : std::string());
    EXPECT_LE(w.w.ulps, r->bound_ulps) << where << ": the bound is below the worst known case";
    EXPECT_LE(now, r->bound_ulps) << where;
    EXPECT_NEAR(now, w.w.ulps, 0.01 + 1e-3 * w.w.ulps)
        << where << ": not the error the table records (scripts/accuracy --hunt remakes it)";
  }
}

}  // namespace
}  // namespace kestrix_test
