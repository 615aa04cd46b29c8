// The compile-time error-handling policy and the result-type computation.
//
// A policy is an empty type; it selects at compile time which action each error
// category takes. This library fixes every category at error_policy_type 1
// (errno_on_error): store EDOM or ERANGE in errno and return a defined value.
#ifndef KESTRIX_MATH_POLICIES_POLICY_HPP
#define KESTRIX_MATH_POLICIES_POLICY_HPP

#include <kestrix/math/tools/config.hpp>

namespace kestrix {
namespace math {
namespace policies {

enum error_policy_type {
  throw_on_error = 0,  // never used: the library does not throw
  errno_on_error = 1,
  ignore_error = 2,
  user_error = 3
};

template <error_policy_type N> struct domain_error { static constexpr error_policy_type value = N; };
template <error_policy_type N> struct pole_error { static constexpr error_policy_type value = N; };
template <error_policy_type N> struct overflow_error { static constexpr error_policy_type value = N; };
template <error_policy_type N> struct underflow_error { static constexpr error_policy_type value = N; };
template <error_policy_type N> struct denorm_error { static constexpr error_policy_type value = N; };
template <error_policy_type N> struct evaluation_error { static constexpr error_policy_type value = N; };
template <error_policy_type N> struct rounding_error { static constexpr error_policy_type value = N; };
template <bool B> struct promote_float { static constexpr bool value = B; };
template <bool B> struct promote_double { static constexpr bool value = B; };
template <int N> struct digits2 { static constexpr int value = N; };

struct default_policy {};

// Thirteen positions, each a setting or default_policy. Every category that a
// policy leaves unnamed resolves to errno_on_error, so the settings below are
// what any instantiation of this library sees.
template <class A1 = default_policy, class A2 = default_policy, class A3 = default_policy,
          class A4 = default_policy, class A5 = default_policy, class A6 = default_policy,
          class A7 = default_policy, class A8 = default_policy, class A9 = default_policy,
          class A10 = default_policy, class A11 = default_policy, class A12 = default_policy,
          class A13 = default_policy>
struct policy {
  typedef policies::domain_error<errno_on_error> domain_error_type;
  typedef policies::pole_error<errno_on_error> pole_error_type;
  typedef policies::overflow_error<errno_on_error> overflow_error_type;
  typedef policies::underflow_error<errno_on_error> underflow_error_type;
  typedef policies::denorm_error<errno_on_error> denorm_error_type;
  typedef policies::evaluation_error<errno_on_error> evaluation_error_type;
  typedef policies::rounding_error<errno_on_error> rounding_error_type;
};

// The form in which generic entry points hand the policy down: the five error
// settings of the library policy, then no widening of float or double.
template <class Policy> struct normalise {
  typedef policy<policies::domain_error<errno_on_error>, policies::pole_error<errno_on_error>,
                 policies::overflow_error<errno_on_error>, policies::evaluation_error<errno_on_error>,
                 policies::rounding_error<errno_on_error>, promote_float<false>, promote_double<false>>
      type;
};

// The library policy as the c_policies wrappers declare it.
typedef policy<domain_error<errno_on_error>, pole_error<errno_on_error>, overflow_error<errno_on_error>,
               evaluation_error<errno_on_error>, rounding_error<errno_on_error>>
    c_policy;

typedef normalise<c_policy>::type normalised_policy;

}  // namespace policies

namespace tools {

// Result type of a generic routine: long double is the only floating type
// instantiated here, and any long double argument makes the result long double.
template <class T1, class T2 = float, class T3 = float, class T4 = float, class T5 = float, class T6 = float>
struct promote_args {
  typedef long double type;
};

template <class T1, class T2 = float, class T3 = float, class T4 = float, class T5 = float, class T6 = float>
struct promote_args_permissive {
  typedef long double type;
};

}  // namespace tools
}  // namespace math
}  // namespace kestrix

#endif
