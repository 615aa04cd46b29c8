/*
 * Rounds a halfway case and a small negative, truncates another, then asks lround for a value no
 * long can hold.
 */
#include <errno.h>
#include <stdio.h>

#include <kestrix/math.h>

int main(void)
{
    long l;

    printf("round(2.5)  = %Lg\n", kestrix_roundl(2.5L));
    printf("round(-0.3) = %Lg\n", kestrix_roundl(-0.3L));
    printf("trunc(-2.5) = %Lg\n", kestrix_truncl(-2.5L));

    errno = 0;
    l = kestrix_lroundl(1e30L);
    printf("lround(1e30) = %ld, errno %s\n", l, errno == ERANGE ? "ERANGE" : "unchanged");
    return 0;
}
