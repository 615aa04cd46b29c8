// The library policy that every c_policies wrapper passes: all error
// categories set errno and return a value.
#ifndef KESTRIX_MATH_SRC_TR1_C_POLICY_HPP
#define KESTRIX_MATH_SRC_TR1_C_POLICY_HPP

#include <kestrix/math.h>
#include <kestrix/math/policies/policy.hpp>
#include <kestrix/math/tools/fenv.hpp>

namespace c_policies {
using kestrix::math::policies::c_policy;
}

#endif
