// The library's own log1p and expm1, which the inverse hyperbolic functions
// call: each model's value and report (errno 0 where there is none).
#ifndef KESTRIX_TESTS_MODEL_EXP_LOG_MODEL_HPP
#define KESTRIX_TESTS_MODEL_EXP_LOG_MODEL_HPP

#include "model.hpp"

namespace kestrix_model {

outcome log1p_model(long double x);
outcome expm1_model(long double x);

}  // namespace kestrix_model

#endif
