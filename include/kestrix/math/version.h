/* kestrix-math's version. The build reads it from here (CMakeLists.txt), so
 * the library's file name, its CMake and pkg-config versions and the
 * packages' all follow these three lines. */
#ifndef KESTRIX_MATH_VERSION_H
#define KESTRIX_MATH_VERSION_H

#define KESTRIX_MATH_VERSION_MAJOR 1
#define KESTRIX_MATH_VERSION_MINOR 0
#define KESTRIX_MATH_VERSION_PATCH 0
/* MAJOR * 10000 + MINOR * 100 + PATCH (10000 for 1.0.0), for #if tests. */
#define KESTRIX_MATH_VERSION \
  (KESTRIX_MATH_VERSION_MAJOR * 10000 + KESTRIX_MATH_VERSION_MINOR * 100 + KESTRIX_MATH_VERSION_PATCH)

#endif
