# `cpack -G DEB` in the build tree makes three Debian packages, laid out for
# /usr whatever prefix this tree was configured for, as Debian packages a C
# library (libmpfr6 and libmpfr-dev):
#   libkestrix-math1     /usr/lib/<multiarch>/libkestrix_math.so.1 and
#                        .so.1.0.0; Multi-Arch: same; a symbols file (every
#                        export with its version node, from the version it
#                        came in), shlibs, and ldconfig run by a trigger
#   libkestrix-math-dev  the headers, libkestrix_math.so and
#                        libkestrix_math.a, the pkg-config file (naming /usr)
#                        and the CMake package in the multiarch directory,
#                        the section-3 pages and the README; Multi-Arch:
#                        same; Depends: libkestrix-math1 (= version)
#   kestrix-math-tools   kestrix-calc (no run path: the library is in the
#                        system directory) and its page
# Each holds /usr/share/doc/<package>/copyright, the MIT licence in Debian's
# machine-readable form, and changelog.gz (cmake/debian/changelog), and no
# maintainer script. The rules are the second layout of kestrix_math_install()
# (cmake/Install.cmake), which a plain `cmake --install` leaves out.
# cmake/DebianPackages.cmake runs inside cpack: it stops the package step
# with a message where dpkg-dev is missing (the build and install need none of
# it), and finishes the packages where CPack has no setting (below).
set(CPACK_PACKAGE_NAME kestrix-math)
set(CPACK_PACKAGE_VENDOR "the kestrix-math authors")
set(CPACK_PACKAGE_CONTACT "kestrix-math maintainers <maintainers@kestrix-math.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

# The multiarch directory of the packages: the compiler's own, else dpkg's.
set(KESTRIX_MATH_MULTIARCH "${CMAKE_LIBRARY_ARCHITECTURE}")
if(NOT KESTRIX_MATH_MULTIARCH)
  find_program(KESTRIX_MATH_DPKG_ARCHITECTURE dpkg-architecture)
  if(KESTRIX_MATH_DPKG_ARCHITECTURE)
    execute_process(COMMAND ${KESTRIX_MATH_DPKG_ARCHITECTURE} -qDEB_HOST_MULTIARCH
      OUTPUT_VARIABLE KESTRIX_MATH_MULTIARCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT KESTRIX_MATH_MULTIARCH)
  message(STATUS "Debian packages: no multiarch directory known for this compiler; cpack -G DEB is not offered")
  return()
endif()
find_program(KESTRIX_MATH_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT KESTRIX_MATH_DPKG_SHLIBDEPS)
  message(STATUS "Debian packages: dpkg-shlibdeps not found; cpack -G DEB will need dpkg-dev")
endif()

set(deb_libdir lib/${KESTRIX_MATH_MULTIARCH})
set(deb_lib libkestrix-math${PROJECT_VERSION_MAJOR})
set(deb_dev libkestrix-math-dev)
set(deb_tools kestrix-math-tools)
set(deb_out ${PROJECT_BINARY_DIR}/debian)
kestrix_math_install(NAME deb LIBDIR ${deb_libdir} LIB deb_lib DEV deb_dev TOOLS deb_tools EXCLUDE_FROM_ALL USR)

# copyright: the licence text as a paragraph of Debian's copyright format,
# each line indented by one space and an empty line written " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^MIT License\n\n" "" licence "${licence}")
string(REGEX MATCH "Copyright \\(c\\) ([0-9]+) ([^\n]+)" _ "${licence}")
set(copyright_holder "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
string(REGEX REPLACE "^Copyright[^\n]*\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence " ${licence}")
file(WRITE ${deb_out}/copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: kestrix-math
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: ${copyright_holder}
License: Expat
${licence}
")

# changelog.gz, compressed without a name or time in its header so that the
# packages are the same every build.
add_custom_command(OUTPUT ${deb_out}/changelog.gz
  COMMAND ${KESTRIX_MATH_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/cmake/debian/changelog > ${deb_out}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog VERBATIM)
add_custom_target(kestrix_math_deb_changelog ALL DEPENDS ${deb_out}/changelog.gz)
foreach(component IN ITEMS deb_lib deb_dev deb_tools)
  install(FILES ${deb_out}/copyright ${deb_out}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${${component}} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

# symbols, from the export list: each global name of a version node
# KESTRIX_MATH_X.Y, with the node itself, came in version X.Y.0.
file(READ ${KESTRIX_MATH_EXPORT_MAP} map_text)
string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" "" map_text "${map_text}")
string(REPLACE ";" "," map_text "${map_text}")  # a ";" would split the lists below
string(REGEX MATCHALL "KESTRIX_MATH_[0-9]+\\.[0-9]+ *{[^}]*}" nodes "${map_text}")
set(symbol_lines)
foreach(node IN LISTS nodes)
  string(REGEX MATCH "^(KESTRIX_MATH_([0-9]+\\.[0-9]+))" _ "${node}")
  set(node_name ${CMAKE_MATCH_1})
  set(since ${CMAKE_MATCH_2}.0)
  list(APPEND symbol_lines " ${node_name}@${node_name} ${since}")
  string(REGEX MATCH "global:([^}]*)local:" _ "${node}")
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*," names "${CMAKE_MATCH_1}")
  foreach(n IN LISTS names)
    string(REPLACE "," "" n "${n}")
    list(APPEND symbol_lines " ${n}@${node_name} ${since}")
  endforeach()
endforeach()
list(SORT symbol_lines)
list(JOIN symbol_lines "\n" symbol_lines)
file(WRITE ${deb_out}/control/symbols "libkestrix_math.so.${PROJECT_VERSION_MAJOR} ${deb_lib} #MINVER#
* Build-Depends-Package: ${deb_dev}
${symbol_lines}
")
# ldconfig by the trigger that libc-bin declares, not a maintainer script.
file(WRITE ${deb_out}/control/triggers "activate-noawait ldconfig\n")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL deb_lib deb_dev)
if(TARGET kestrix-calc)
  list(APPEND CPACK_COMPONENTS_ALL deb_tools)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_DEB_LIB_PACKAGE_NAME ${deb_lib})
set(CPACK_DEBIAN_DEB_LIB_PACKAGE_SECTION libs)
# Only the library package holds a shared object, so the policy applies there.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_DEB_LIB_PACKAGE_CONTROL_EXTRA "${deb_out}/control/symbols;${deb_out}/control/triggers")
set(CPACK_DEBIAN_DEB_LIB_DESCRIPTION "special functions on the x87 80-bit long double
libkestrix_math.so.1 offers twenty functions of the C mathematics library
(acosh, asinh, atanh, cbrt, copysign, erf, erfc, expm1, fmax, fmin, hypot,
lgamma, llround, log1p, lround, nextafter, nexttoward, round, tgamma, trunc)
on the x87 80-bit long double as kestrix_<name>l, aiming at the full 64-bit
significand. Errors never abort or throw: each one sets errno to EDOM or
ERANGE and returns a defined value, and a call that reports nothing leaves
errno as it was.

This package holds the shared library.")

set(CPACK_DEBIAN_DEB_DEV_PACKAGE_NAME ${deb_dev})
set(CPACK_DEBIAN_DEB_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEB_DEV_PACKAGE_DEPENDS "${deb_lib} (= ${PROJECT_VERSION})")
# A static link takes the C++ runtime's guards from libsupc++.a.
set(CPACK_DEBIAN_DEB_DEV_PACKAGE_RECOMMENDS "libstdc++-dev")
set(CPACK_DEBIAN_DEB_DEV_DESCRIPTION "special functions on the x87 80-bit long double (development files)
kestrix-math offers twenty functions of the C mathematics library on the
x87 80-bit long double as kestrix_<name>l, with exact errno reporting.

This package holds the C and C++17 headers, the static library, the
pkg-config and CMake files and a manual page for every function.")

set(CPACK_DEBIAN_DEB_TOOLS_PACKAGE_NAME ${deb_tools})
set(CPACK_DEBIAN_DEB_TOOLS_PACKAGE_SECTION math)
set(CPACK_DEBIAN_DEB_TOOLS_PACKAGE_DEPENDS "${deb_lib} (= ${PROJECT_VERSION})")
# kestrix-calc links MPFR for --compare: dpkg-shlibdeps adds libmpfr6 (and
# libgmp10 through it) from the program's own needs, with the version its
# symbols require; the library package depends on nothing of the kind.
# dpkg-shlibdeps runs in each package's staging folder; it finds the library
# that kestrix-calc needs in the library package's (the dependency on it is
# the line above).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ../deb_lib/usr/${deb_libdir})
set(CPACK_DEBIAN_DEB_TOOLS_DESCRIPTION "evaluate kestrix-math's functions from the shell
kestrix-calc evaluates any function of kestrix-math, the special functions
on the x87 80-bit long double, at arguments given as decimal or hex-float
text or as raw 80-bit patterns, and prints the result to 21 digits, as a hex
float and bit for bit, with the state of errno. With --compare it prints
beside it the C library's function of the same name and the exact value
from MPFR, each with its error in ulps; --batch answers many lines at once.")

set(CPACK_KESTRIX_MULTIARCH_SAME ${deb_lib} ${deb_dev})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/DebianPackages.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianPackages.cmake)

include(CPack)
# No package_source target: CPack would pack whatever lies in the source
# folder, build trees and earlier tarballs included. The source release is
# scripts/dist, which packs the commit's tracked files; CMake offers the
# target only where this file exists.
file(REMOVE ${PROJECT_BINARY_DIR}/CPackSourceConfig.cmake)
