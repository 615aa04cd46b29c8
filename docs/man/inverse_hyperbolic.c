/*
 * Prints one value inside each function's domain, then sets acosh outside its domain against atanh
 * at its pole.
 */
#include <errno.h>
#include <stdio.h>

#include <kestrix/math.h>

int main(void)
{
    long double r;

    printf("acosh(2)   = %.21Lg\n", kestrix_acoshl(2.0L));
    printf("asinh(1)   = %.21Lg\n", kestrix_asinhl(1.0L));
    printf("atanh(0.5) = %.21Lg\n", kestrix_atanhl(0.5L));

    errno = 0;
    r = kestrix_acoshl(0.5L);
    printf("acosh(0.5) = %Lg, errno %s\n", r, errno == EDOM ? "EDOM" : "unchanged");
    /* Cleared again, or the atanh line could show acosh's report. */
    errno = 0;
    r = kestrix_atanhl(1.0L);
    printf("atanh(1)   = %Lg, errno %s\n", r, errno == ERANGE ? "ERANGE" : "unchanged");
    return 0;
}
