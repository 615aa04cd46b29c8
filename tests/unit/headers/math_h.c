/* <kestrix/math.h> at the language levels it states: C99 on, and, compiled
 * as C++ (C++11 on), every function noexcept. */
#include <kestrix/math.h>

#if defined(__cplusplus)
/* The noexcept operator does not evaluate its operand, so these calls run nothing and their
   arguments matter only for their types. A function that may throw stops the build, with the
   call's text in the message. */
#define KESTRIX_NOTHROW(call) static_assert(noexcept(call), #call " is not noexcept")
KESTRIX_NOTHROW(kestrix_acoshl(1.0L));
KESTRIX_NOTHROW(kestrix_asinhl(1.0L));
KESTRIX_NOTHROW(kestrix_atanhl(1.0L));
KESTRIX_NOTHROW(kestrix_cbrtl(1.0L));
/* The comma sits inside the call's own parentheses, so the one-parameter macro still receives a
   single argument. */
KESTRIX_NOTHROW(kestrix_copysignl(1.0L, 1.0L));
KESTRIX_NOTHROW(kestrix_erfcl(1.0L));
KESTRIX_NOTHROW(kestrix_erfl(1.0L));
KESTRIX_NOTHROW(kestrix_expm1l(1.0L));
KESTRIX_NOTHROW(kestrix_fmaxl(1.0L, 1.0L));
KESTRIX_NOTHROW(kestrix_fminl(1.0L, 1.0L));
KESTRIX_NOTHROW(kestrix_gammasgnl(1.0L));
KESTRIX_NOTHROW(kestrix_hypotl(1.0L, 1.0L));
KESTRIX_NOTHROW(kestrix_lgammal(1.0L));
KESTRIX_NOTHROW(kestrix_llroundl(1.0L));
KESTRIX_NOTHROW(kestrix_log1pl(1.0L));
KESTRIX_NOTHROW(kestrix_lroundl(1.0L));
KESTRIX_NOTHROW(kestrix_nextafterl(1.0L, 1.0L));
KESTRIX_NOTHROW(kestrix_nexttowardl(1.0L, 1.0L));
KESTRIX_NOTHROW(kestrix_roundl(1.0L));
KESTRIX_NOTHROW(kestrix_tgammal(1.0L));
KESTRIX_NOTHROW(kestrix_truncl(1.0L));
#endif

/* Gamma(-0.5) is about -3.545, so a negative sign gives exit status 0. */
int main(void) { return kestrix_gammasgnl(-0.5L) < 0 ? 0 : 1; }
