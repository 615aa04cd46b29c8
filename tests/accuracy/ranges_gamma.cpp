// Accuracy ranges of the gamma family (filled in as its functions go live).
#include <kestrix/math.h>
#include <math.h>

#include "../support/oracle.hpp"

namespace kestrix_test {

std::vector<function_entry> gamma_functions() { return {}; }

}  // namespace kestrix_test
