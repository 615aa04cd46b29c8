/* A static program that calls one entry point, CALL, given at compile time:
 * the tables that the call reads were built before main. The link keeps
 * only the objects that CALL pulls in, so the initializers that ran are the
 * ones those objects carry. This program's own guards for function-local
 * statics (single-threaded, enough here) count the constructions: the
 * initializers make theirs before main, and the call must make none. */
#include <errno.h>
#include <stdint.h>
#include <stdio.h>

#include <kestrix/math.h>

static int constructions;

/* The Itanium C++ ABI's guard: its first byte is set once the static is
 * built. Defining all three keeps the runtime's from being linked. */
int __cxa_guard_acquire(int64_t *guard) {
  if (*(volatile unsigned char *)guard) return 0;
  ++constructions;
  return 1;
}
void __cxa_guard_release(int64_t *guard) { *(volatile unsigned char *)guard = 1; }
void __cxa_guard_abort(int64_t *guard) { (void)guard; }

int main(void) {
  const int before_main = constructions;
  errno = EILSEQ;
  volatile long double r = CALL;
  (void)r;
  printf("%d before main, %d on the first call, errno %s\n", before_main, constructions - before_main,
         errno == EILSEQ ? "unchanged" : "changed");
  return constructions != before_main || errno != EILSEQ;
}
