/*
 * Shows fmax and fmin passing over a NaN, then fmax choosing between two zeros that compare equal.
 */
#include <math.h>
#include <stdio.h>

#include <kestrix/math.h>

int main(void)
{
    long double r;

    printf("fmax(NaN, 1) = %Lg\n", kestrix_fmaxl(NAN, 1.0L));
    printf("fmin(NaN, 1) = %Lg\n", kestrix_fminl(NAN, 1.0L));

    r = kestrix_fmaxl(-0.0L, 0.0L);
    printf("fmax(-0, +0) = %Lg (the first argument)\n", r);
    return 0;
}
