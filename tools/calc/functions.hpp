// The live entry points as kestrix-calc knows them.
#ifndef KESTRIX_TOOLS_CALC_FUNCTIONS_HPP
#define KESTRIX_TOOLS_CALC_FUNCTIONS_HPP

#include <cstddef>

namespace kestrix_calc {

enum class result_kind { floating, integer };

struct function_info {
  const char* name;  // as typed: "erfc"
  int arity;         // 1 or 2
  result_kind kind;
  long double (*f1)(long double);
  long double (*f2)(long double, long double);
  long long (*i1)(long double);
  const char* errno_note;  // one line for --list
};

extern const function_info functions[];
extern const std::size_t function_count;

}  // namespace kestrix_calc

#endif
