/*
 * Prints the cube roots of -27 and 2, then shows what a NaN argument does to errno.
 */
#include <errno.h>
#include <math.h>
#include <stdio.h>

#include <kestrix/math.h>

int main(void)
{
    long double r;

    printf("cbrt(-27) = %.21Lg\n", kestrix_cbrtl(-27.0L));
    printf("cbrt(2)   = %.21Lg\n", kestrix_cbrtl(2.0L));

    errno = 0;
    r = kestrix_cbrtl(NAN);
    printf("cbrt(NaN) = %Lg, errno %s\n", r, errno == EDOM ? "EDOM" : "unchanged");
    return 0;
}
