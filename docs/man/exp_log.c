/*
 * Evaluates log1p and expm1 at 1e-10, where working through 1 + x would lose digits, then log1p's
 * pole.
 */
#include <errno.h>
#include <stdio.h>

#include <kestrix/math.h>

int main(void)
{
    long double r;

    printf("log1p(1e-10) = %.21Lg\n", kestrix_log1pl(1e-10L));
    printf("expm1(1e-10) = %.21Lg\n", kestrix_expm1l(1e-10L));

    errno = 0;
    r = kestrix_log1pl(-1.0L);
    printf("log1p(-1)    = %Lg, errno %s\n", r, errno == ERANGE ? "ERANGE" : "unchanged");
    return 0;
}
