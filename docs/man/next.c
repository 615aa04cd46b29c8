/*
 * Shows the spacing just above 1, the smallest step up from zero, and the step from LDBL_MAX to
 * infinity with its errno.
 */
#include <errno.h>
#include <float.h>
#include <math.h>
#include <stdio.h>

#include <kestrix/math.h>

int main(void)
{
    long double r;

    printf("nextafter(1, 2) - 1 = %La\n", kestrix_nextafterl(1.0L, 2.0L) - 1.0L);
    printf("nextafter(0, 1)     = %Lg\n", kestrix_nextafterl(0.0L, 1.0L));

    errno = 0;
    r = kestrix_nextafterl(LDBL_MAX, INFINITY);
    printf("nextafter(LDBL_MAX, inf) = %Lg, errno %s\n", r, errno == ERANGE ? "ERANGE" : "unchanged");
    return 0;
}
