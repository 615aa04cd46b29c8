// A broken property ends the fuzz run: the input is printed as raw patterns
// (ready for the regression table) and the process aborts, so libFuzzer keeps
// the input as a crash. With KESTRIX_FUZZ_KEEP_GOING set, each distinct
// (function, property) is printed once and the run goes on: a survey of
// everything a run can find.
#ifndef KESTRIX_FUZZ_REPORT_HPP
#define KESTRIX_FUZZ_REPORT_HPP

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "properties.hpp"

namespace kestrix_harness {

inline void print_pattern(const char* label, long double v) {
  pattern p = bits_of(v);
  std::fprintf(stderr, "  %s = 0x%04x:%016llx (%La)\n", label, p.se, static_cast<unsigned long long>(p.m), v);
}

inline void abort_on(const violation& v) {
  static const bool keep_going = std::getenv("KESTRIX_FUZZ_KEEP_GOING") != nullptr;
  static std::set<std::string> seen;
  if (keep_going && !seen.insert(std::string(v.function) + ": " + v.what).second) return;
  std::fprintf(stderr, "\nkestrix fuzz: %s: %s\n", v.function, v.what);
  print_pattern("x", v.x);
  print_pattern("y", v.y);
  print_pattern("result", v.r);
  std::fprintf(stderr, "  errno = %d (%s)\n", v.err,
               v.err == EDOM ? "EDOM" : v.err == ERANGE ? "ERANGE" : v.err == errno_sentinel ? "unchanged" : "other");
  if (!keep_going) std::abort();
}

}  // namespace kestrix_harness

#endif
