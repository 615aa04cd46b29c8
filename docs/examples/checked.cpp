/*
 * Calls the checked tgamma at an ordinary point and at -1, a pole, taking value and error code
 * from one returned pair.
 */
#include <kestrix/math.hpp>
#include <cstdio>

int main() {
  for (long double x : {4.5L, -1.0L}) {
    const auto [value, report] = kestrix::checked::tgamma(x);  // errno is left alone
    const bool pole = report == std::errc::argument_out_of_domain;
    std::printf("tgamma(%Lg) = %.19Lg, %s\n", x, value, pole ? "argument_out_of_domain" : "none");
  }
}
