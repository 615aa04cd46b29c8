/*
 * Runs hypot on a 3-4-5 triangle, on arguments whose squares would overflow, and on a pair whose
 * hypotenuse itself overflows.
 */
#include <errno.h>
#include <float.h>
#include <stdio.h>

#include <kestrix/math.h>

int main(void)
{
    long double r;

    printf("hypot(3, 4)             = %Lg\n", kestrix_hypotl(3.0L, 4.0L));
    printf("hypot(1e4000, 1e4000)   = %.21Lg\n", kestrix_hypotl(1e4000L, 1e4000L));

    errno = 0;
    r = kestrix_hypotl(LDBL_MAX, LDBL_MAX);
    printf("hypot(LDBL_MAX, LDBL_MAX) = %Lg, errno %s\n", r, errno == ERANGE ? "ERANGE" : "unchanged");
    return 0;
}
