# What `cmake --install` puts under the prefix:
#   lib/libkestrix_math.so.1.0.0, with the links .so.1 (SONAME) and .so
#   include/kestrix/math.h, include/kestrix/math.hpp (C++17, inline over the C
#     entry points) and include/kestrix/math/tr1.hpp, the whole public
#     interface: the family headers are the library's own and stay behind
#   bin/kestrix-calc, whose RPATH ($ORIGIN/../lib) finds the library beside it
#   lib/cmake/kestrix_math/: find_package(kestrix_math 1.0 CONFIG) gives
#     kestrix::math; any 1.x satisfies a request for 1.y with y <= x
#   lib/pkgconfig/kestrix-math.pc
#   share/man/man1/kestrix-calc.1.gz, share/man/man3/kestrix_<name>l.3.gz (one
#     page per family, the other names links to it),
#     share/doc/kestrix-math/README.md
# Everything installed is relocatable: the CMake package and the pkg-config
# file find the prefix from their own location, so the same tree works after
# `cmake --install --prefix DIR`, in the Debian package and after dpkg -x.
include(CMakePackageConfigHelpers)

set(KESTRIX_MATH_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kestrix_math)
set(KESTRIX_MATH_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

set_target_properties(kestrix_math PROPERTIES EXPORT_NAME math)
install(TARGETS kestrix_math EXPORT kestrix_math-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/kestrix/math.h ${PROJECT_SOURCE_DIR}/include/kestrix/math.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kestrix)
install(FILES ${PROJECT_SOURCE_DIR}/include/kestrix/math/tr1.hpp DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kestrix/math)

if(TARGET kestrix-calc)
  install(TARGETS kestrix-calc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(EXPORT kestrix_math-targets NAMESPACE kestrix:: FILE kestrix_math-targets.cmake
  DESTINATION ${KESTRIX_MATH_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kestrix_math-config.cmake.in
  ${PROJECT_BINARY_DIR}/kestrix_math-config.cmake INSTALL_DESTINATION ${KESTRIX_MATH_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kestrix_math-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kestrix_math-config.cmake ${PROJECT_BINARY_DIR}/kestrix_math-config-version.cmake
  DESTINATION ${KESTRIX_MATH_CMAKE_DIR})

# The .pc file names its prefix relative to its own folder (pkg-config's
# ${pcfiledir}), which is what keeps it right wherever the tree lands.
file(RELATIVE_PATH KESTRIX_MATH_PC_TO_PREFIX /${KESTRIX_MATH_PKGCONFIG_DIR} /)
string(REGEX REPLACE "/$" "" KESTRIX_MATH_PC_TO_PREFIX "${KESTRIX_MATH_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/kestrix-math.pc.in ${PROJECT_BINARY_DIR}/kestrix-math.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kestrix-math.pc DESTINATION ${KESTRIX_MATH_PKGCONFIG_DIR})

# Man pages are installed compressed, as Debian keeps them; -n leaves the
# name and time out of the gzip header, so the file is the same every build.
find_program(KESTRIX_MATH_GZIP gzip REQUIRED)
if(TARGET kestrix-calc)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/kestrix-calc.1.gz
    COMMAND ${KESTRIX_MATH_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/docs/kestrix-calc.1 > ${PROJECT_BINARY_DIR}/kestrix-calc.1.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/kestrix-calc.1 VERBATIM)
  add_custom_target(kestrix_math_man ALL DEPENDS ${PROJECT_BINARY_DIR}/kestrix-calc.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/kestrix-calc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The section-3 pages, one per family (man3/kestrix_erfl.3.gz, with
# kestrix_erfcl.3.gz a link to it), are made at build time from the family
# texts in docs/man/ and from what the README, kestrix/math.h and the
# accuracy figures say (cmake/ManPages.cmake), so they follow any change of
# those. The hunted worst cases are their accuracy source once they exist;
# the glob notices the file appearing.
file(GLOB KESTRIX_MATH_MAN_FAMILIES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.roff
     ${PROJECT_SOURCE_DIR}/docs/man/*.c ${PROJECT_SOURCE_DIR}/docs/man/*.out)
file(GLOB KESTRIX_MATH_WORST_CASES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/accuracy/worst_cases.csv)
if(KESTRIX_MATH_WORST_CASES)
  set(KESTRIX_MATH_MAN_ACCURACY ${KESTRIX_MATH_WORST_CASES})
else()
  set(KESTRIX_MATH_MAN_ACCURACY ${PROJECT_SOURCE_DIR}/docs/accuracy.md)
endif()
set(KESTRIX_MATH_MAN3_DIR ${PROJECT_BINARY_DIR}/man/man3)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/man3.stamp
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${KESTRIX_MATH_MAN3_DIR} -DGZIP=${KESTRIX_MATH_GZIP}
          -DACCURACY=${KESTRIX_MATH_MAN_ACCURACY} -DVERSION=${PROJECT_VERSION}
          -P ${PROJECT_SOURCE_DIR}/cmake/ManPages.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/man/man3.stamp
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/ManPages.cmake ${KESTRIX_MATH_MAN_FAMILIES} ${PROJECT_SOURCE_DIR}/README.md
          ${PROJECT_SOURCE_DIR}/include/kestrix/math.h ${KESTRIX_MATH_MAN_ACCURACY}
  COMMENT "Writing the section-3 manual pages" VERBATIM)
add_custom_target(kestrix_math_man3 ALL DEPENDS ${PROJECT_BINARY_DIR}/man/man3.stamp)
install(DIRECTORY ${KESTRIX_MATH_MAN3_DIR}/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
  FILES_MATCHING PATTERN "*.3.gz")
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(${PROJECT_SOURCE_DIR}/cmake/Packaging.cmake)
