/* Rounding from C99: results compared bit for bit, errno checked per call. */
#include <errno.h>
#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <kestrix/math.h>

/* An x87 long double has ten significant bytes; the rest is padding. */
static int same_bits(long double a, long double b) { return memcmp(&a, &b, 10) == 0; }

int main(void) {
  int failures = 0;
  long double r;
  long l;

  errno = EILSEQ; /* a sentinel: a call that reports nothing leaves it alone */
  r = kestrix_roundl(-2.5L);
  if (!same_bits(r, -3.0L) || errno != EILSEQ) ++failures;

  r = kestrix_roundl(-0.3L); /* +0, not -0 */
  if (!same_bits(r, 0.0L) || errno != EILSEQ) ++failures;

  errno = 0;
  r = kestrix_truncl(NAN); /* -LDBL_MAX with ERANGE, not a NaN */
  if (!same_bits(r, -LDBL_MAX) || errno != ERANGE) ++failures;

  errno = 0;
  l = kestrix_lroundl(NAN); /* LONG_MIN with ERANGE */
  if (l != LONG_MIN || errno != ERANGE) ++failures;

  printf("%s\n", failures ? "FAILED" : "kestrix-math from C: ok");
  return failures != 0;
}
