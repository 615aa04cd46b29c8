/*
 * Takes a sign from a negative zero, then gives one to a NaN, where signbit reads it.
 */
#include <math.h>
#include <stdio.h>

#include <kestrix/math.h>

int main(void)
{
    long double r = kestrix_copysignl(2.0L, -0.0L);

    printf("copysign(2, -0)   = %Lg\n", r);
    r = kestrix_copysignl(NAN, -1.0L);
    printf("copysign(NaN, -1) = %Lg, sign bit %s\n", r, signbit(r) ? "set" : "clear");
    return 0;
}
