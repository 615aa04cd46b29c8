// Accuracy ranges of the erf family (filled in as its functions go live).
#include <kestrix/math.h>
#include <math.h>

#include "../support/oracle.hpp"

namespace kestrix_test {

std::vector<function_entry> erf_functions() { return {}; }

}  // namespace kestrix_test
