# `cpack -G DEB` in the build tree: one package, kestrix-math 1.0.0, holding
# the library, its headers, the CMake and pkg-config files, kestrix-calc, the
# manual pages, all under /usr. Its Depends line comes from dpkg-shlibdeps
# (libc6, libgcc-s1, libstdc++6 with the versions this build needs), and its
# shlibs file tells packages built against it to depend on kestrix-math.
set(CPACK_PACKAGE_NAME kestrix-math)
set(CPACK_PACKAGE_VENDOR "kestrix-math developers")
set(CPACK_PACKAGE_CONTACT "kestrix-math maintainers <maintainers@kestrix-math.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "special functions on the x87 80-bit long double")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary above is the Description line; CPack indents each line of
# this text by one space to make the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "libkestrix_math.so.1 offers twenty functions of the C mathematics library
(acosh, asinh, atanh, cbrt, copysign, erf, erfc, expm1, fmax, fmin, hypot,
lgamma, llround, log1p, lround, nextafter, nexttoward, round, tgamma, trunc)
on the x87 80-bit long double as kestrix_<name>l, aiming at the full 64-bit
significand. Errors never abort or throw: each one sets errno to EDOM or
ERANGE and returns a defined value. The package also holds the C and C++
headers, a manual page for every function, CMake and pkg-config files, and
kestrix-calc, which evaluates any function and prints its result bit for bit
with the state of errno.")

include(CPack)
