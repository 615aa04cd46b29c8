/*
 * Sets erfc(3) beside 1 - erf(3), whose subtraction cancels leading digits, then calls erfc where
 * its value falls below LDBL_MIN.
 */
#include <errno.h>
#include <stdio.h>

#include <kestrix/math.h>

int main(void)
{
    long double r;

    printf("erf(0.5)      = %.21Lg\n", kestrix_erfl(0.5L));
    printf("erfc(3)       = %.21Lg\n", kestrix_erfcl(3.0L));
    printf("1 - erf(3)    = %.21Lg\n", 1.0L - kestrix_erfl(3.0L));

    errno = 0;
    r = kestrix_erfcl(106.6L);
    printf("erfc(106.6)   = %Lg, errno %s\n", r, errno == ERANGE ? "ERANGE" : "unchanged");
    return 0;
}
