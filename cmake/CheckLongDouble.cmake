# Refuse to configure where long double is not the x87 80-bit extended format:
# every table, threshold and exact split of the library is written for it.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([=[
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64, "");
static_assert(std::numeric_limits<long double>::max_exponent == 16384, "");
static_assert(std::numeric_limits<long double>::min_exponent == -16381, "");
static_assert(sizeof(long double) >= 10, "");
int main() { return 0; }
]=] KESTRIX_MATH_LONG_DOUBLE_IS_X87)
if(NOT KESTRIX_MATH_LONG_DOUBLE_IS_X87)
  message(FATAL_ERROR
    "kestrix-math needs long double to be the x87 80-bit extended format "
    "(64-bit significand, 15-bit exponent); this compiler's long double is not.")
endif()
