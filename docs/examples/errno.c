#include <errno.h>
#include <stdio.h>
#include <kestrix/math.h>

static void show(const char *call, long double r) {
  printf("%-12s = %-24.19Lg errno: %s\n", call, r,
         errno == EDOM ? "EDOM" : errno == ERANGE ? "ERANGE" : "none");
  errno = 0; /* the library only ever writes errno: clear it for the next call */
}

int main(void) {
  errno = 0;
  show("erfc(3)", kestrix_erfcl(3.0L));
  show("tgamma(-2)", kestrix_tgammal(-2.0L));     /* a pole: a NaN and EDOM */
  show("tgamma(1800)", kestrix_tgammal(1800.0L)); /* beyond LDBL_MAX: +inf and ERANGE */
}
