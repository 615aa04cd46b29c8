// The pieces of the gamma family's model shared by tgamma and lgamma: the
// Lanczos sums, Gamma itself, z sin(pi z) and the constants, each an m64
// step chain (see model.hpp).
#ifndef KESTRIX_TESTS_MODEL_GAMMA_MODEL_HPP
#define KESTRIX_TESTS_MODEL_GAMMA_MODEL_HPP

#include "model.hpp"

namespace kestrix_model {
namespace gamma {

// g of lanczos17m64, 410210405 / 2^25: exact in a double and so in binary80.
m64 lanczos_g();
// N(z) / (z (z + 1) ... (z + 15)), and the same scaled by e^-g, through the
// 17-term rational evaluator (Horner in z up to 1, in 1/z beyond).
m64 lanczos_sum(const m64& z);
m64 lanczos_sum_expG_scaled(const m64& z);

// The binary80 constants nearest pi, Euler's gamma and 2^-31.5, and LDBL_MAX.
m64 pi();
m64 euler();
m64 root_epsilon();
m64 max_value();

// z sin(pi z), reduced exactly to the distance from the nearest integer; z
// finite and not an integer.
m64 sinpx(const m64& z);

// Gamma(z) before the final check; error receives each report the method
// makes (EDOM, ERANGE), the last one winning. A NaN takes the Lanczos path.
m64 gamma_imp(const m64& z, int& error);

}  // namespace gamma
}  // namespace kestrix_model

#endif
