/*
 * Prints tgamma at 5 and -2.5, rebuilds the second value from gammasgn and lgamma, then calls
 * tgamma at a pole.
 */
#include <errno.h>
#include <math.h>
#include <stdio.h>

#include <kestrix/math.h>

int main(void)
{
    long double x = -2.5L, r;

    printf("tgamma(5)    = %.21Lg\n", kestrix_tgammal(5.0L));
    printf("tgamma(-2.5) = %.21Lg\n", kestrix_tgammal(x));
    /* Gamma from its sign and the logarithm of its magnitude */
    printf("gammasgn(-2.5) * exp(lgamma(-2.5)) = %.21Lg\n",
           kestrix_gammasgnl(x) * expl(kestrix_lgammal(x)));

    /* Cleared so that the test below sees just this call's report. */
    errno = 0;
    r = kestrix_tgammal(-1.0L);
    printf("tgamma(-1)   = %Lg, errno %s\n", r, errno == EDOM ? "EDOM" : "unchanged");
    return 0;
}
