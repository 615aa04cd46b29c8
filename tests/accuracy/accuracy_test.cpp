// Accuracy against MPFR: for every function and every range of its table, the
// largest error over deterministic samples stays within the range's bound in
// ulps (exact functions: no mismatch at all). The bound is what the method
// reaches, so a mistyped coefficient or a wrong interval offset fails it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "../support/bits.hpp"
#include "../support/oracle.hpp"

namespace kestrix_test {
namespace {

struct case_id {
  const function_entry* f;
  const accuracy_range* r;
};

std::vector<case_id> all_cases() {
  std::vector<case_id> v;
  for (const function_entry& f : all_functions())
    for (const accuracy_range& r : f.ranges) v.push_back({&f, &r});
  return v;
}

void PrintTo(const case_id& c, std::ostream* os) { *os << c.f->name << " over " << c.r->label; }

class accuracy : public ::testing::TestWithParam<case_id> {};

TEST_P(accuracy, within_bound_of_mpfr) {
  const case_id& c = GetParam();
  range_stats s = measure(*c.f, *c.r, false, scaled_samples(c.r->samples), range_seed(c.f->name, c.r->label));
  RecordProperty("max_ulps", std::to_string(s.max_ulps));
  if (c.f->exact) {
    EXPECT_EQ(s.exact_mismatches, 0u) << c.f->name << " over " << c.r->label << ": first mismatch at x = "
                                      << describe(s.worst_x) << ", y = " << describe(s.worst_y);
  } else {
    EXPECT_LE(s.max_ulps, c.r->bound_ulps) << c.f->name << " over " << c.r->label << ": worst at x = "
                                           << describe(s.worst_x) << ", y = " << describe(s.worst_y);
    EXPECT_EQ(s.special_mismatches, 0u) << c.f->name << " over " << c.r->label;
  }
  std::printf("[ measured ] %-10s %-34s max %.3f ulp, mean %.3f, correctly rounded %.1f%%\n", c.f->name,
              c.r->label, s.max_ulps, s.mean_ulps, 100 * s.correctly_rounded_share);
}

std::string case_name(const ::testing::TestParamInfo<case_id>& info) {
  // function_label, the label reduced to letters and digits: stable when
  // other families add ranges. The index keeps duplicates apart.
  std::string n = std::string(info.param.f->name) + "_";
  bool gap = false;
  for (const char* p = info.param.r->label; *p; ++p) {
    const char* word = nullptr;
    char one[2] = {*p, 0};
    if (std::isalnum(static_cast<unsigned char>(*p))) word = one;
    else if (*p == '-') word = "m";
    else if (*p == '+') word = "p";
    else if (*p == '<') word = "lt";
    else if (*p == '>') word = "gt";
    if (word) {
      if (gap && n.back() != '_') n += '_';
      n += word;
      gap = false;
    } else {
      gap = true;
    }
  }
  const std::vector<case_id> cases = all_cases();  // a reference into a temporary would dangle
  for (std::size_t i = 0; i < info.index; ++i) {
    const case_id& c = cases[i];
    if (c.f == info.param.f && std::string(c.r->label) == info.param.r->label) return n + "_" + std::to_string(info.index);
  }
  return n;
}

INSTANTIATE_TEST_SUITE_P(mpfr, accuracy, ::testing::ValuesIn(all_cases()), case_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(accuracy);

}  // namespace
}  // namespace kestrix_test
