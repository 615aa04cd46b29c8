// The benchmark's ranges of a function and their inputs, the same for
// kestrix-bench and for kestrix-platform-calls (which records the floor on
// exactly these inputs).
//
// A function's ranges are its accuracy table's (tests/accuracy/ranges_*.cpp),
// each range's inputs drawn with the accuracy test's own sample_stream and
// seed, and then the benchmark's own:
//   mix                  every range of the table in equal shares, in random
//                        order: a caller whose arguments wander over the whole
//                        domain, where neither the path nor its branches can
//                        be predicted from the last call;
//   unpredictable mix    for lround and llround, random signs and in equal
//                        shares |x| below 0.5, in [0.5, 2^24], in [2^24, 2^62],
//                        from 2^63 to 2^70 (out of range), infinities and NaNs.
#ifndef KESTRIX_BENCH_BENCH_RANGES_HPP
#define KESTRIX_BENCH_BENCH_RANGES_HPP

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "oracle.hpp"

namespace kestrix_bench {

constexpr unsigned inputs_per_range = 1024;

struct input_set {
  std::vector<long double> x, y;
};

struct bench_range {
  std::string label;
  input_set in;
};

inline input_set draw_inputs(const char* name, int arity, const kestrix_test::accuracy_range& r) {
  input_set s;
  kestrix_test::sample_stream rng(kestrix_test::range_seed(name, r.label));
  for (unsigned i = 0; i < inputs_per_range; ++i) {
    long double x, y;
    kestrix_test::draw(r, arity, rng, &x, &y);
    s.x.push_back(x);
    s.y.push_back(y);
  }
  return s;
}

inline void unpredictable_rounding_mix(kestrix_test::sample_stream& s, long double* x, long double*) {
  long double v;
  switch (s.next() % 6) {
    case 0: v = s.uniform(0, 0.5L); break;
    case 1: v = s.log_uniform(0.5L, 0x1p24L); break;
    case 2: v = s.log_uniform(0x1p24L, 0x1p62L); break;
    case 3: v = s.log_uniform(0x1p63L, 0x1p70L); break;
    case 4: v = __builtin_infl(); break;
    default: v = __builtin_nanl(""); break;
  }
  *x = (s.next() & 1) ? -v : v;
}

// The mix takes the table's inputs themselves: range k supplies every n-th
// place (n ranges), the places shuffled, each range's inputs in their own
// order, so the mix holds 1024 / n of each range's values.
inline input_set mix_of(const std::vector<bench_range>& ranges, std::uint64_t seed) {
  std::vector<std::size_t> from(inputs_per_range);
  for (unsigned i = 0; i < inputs_per_range; ++i) from[i] = i % ranges.size();
  kestrix_test::sample_stream rng(seed);
  for (unsigned i = inputs_per_range - 1; i > 0; --i) std::swap(from[i], from[rng.next() % (i + 1)]);
  input_set s;
  std::vector<unsigned> used(ranges.size(), 0);
  for (std::size_t k : from) {
    const unsigned j = used[k]++;
    s.x.push_back(ranges[k].in.x[j]);
    s.y.push_back(ranges[k].in.y[j]);
  }
  return s;
}

inline std::vector<bench_range> bench_ranges(const kestrix_test::function_entry& f) {
  std::vector<bench_range> out;
  for (const kestrix_test::accuracy_range& r : f.ranges) out.push_back({r.label, draw_inputs(f.name, f.arity, r)});
  if (out.size() > 1) {
    const std::string label = "mix: the ranges above in equal shares, in random order";
    out.push_back({label, mix_of(out, kestrix_test::range_seed(f.name, label.c_str()))});
  }
  const std::string name = f.name;
  if (name == "lround" || name == "llround") {
    kestrix_test::accuracy_range r{"unpredictable mix: random signs, below 0.5 to 2^70, inf, NaN", 0, 0,
                                   kestrix_test::sampling::uniform, inputs_per_range, 0};
    r.generate = unpredictable_rounding_mix;
    out.push_back({r.label, draw_inputs(f.name, f.arity, r)});
  }
  return out;
}

}  // namespace kestrix_bench

#endif
