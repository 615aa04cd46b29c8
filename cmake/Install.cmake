# What `cmake --install` puts under the prefix:
#   lib/libkestrix_math.so.1.0.0, with the links .so.1 (SONAME) and .so, and
#     the static library lib/libkestrix_math.a
#   include/kestrix/math.h, include/kestrix/math.hpp (C++17, inline over the C
#     entry points), include/kestrix/math/tr1.hpp and
#     include/kestrix/math/version.h (where the project version comes from),
#     the whole public interface: the family headers are the library's own and
#     stay behind
#   bin/kestrix-calc, whose RPATH ($ORIGIN/../lib) finds the library beside it
#   lib/cmake/kestrix_math/: find_package(kestrix_math 1.0 CONFIG) gives
#     kestrix::math and kestrix::math_static; any 1.x satisfies a request for
#     1.y with y <= x
#   lib/pkgconfig/kestrix-math.pc
#   share/man/man1/kestrix-calc.1.gz, share/man/man3/kestrix_<name>l.3.gz (one
#     page per family, the other names links to it),
#     share/doc/kestrix-math/: the user documentation (README.md, INSTALL.md,
#     docs/*.md with the plots, python/README.md, ...) and LICENSE
# Everything installed is relocatable: the CMake package and the pkg-config
# file find the prefix from their own location, so the same tree works after
# `cmake --install --prefix DIR` and after dpkg -x; installed into /usr, the
# pkg-config file names /usr itself, so that pkg-config recognises the
# system directories and prints only -lkestrix_math.
#
# The Debian packages (cmake/Packaging.cmake) install the same files again,
# laid out for /usr with the library in the multiarch directory whatever
# prefix this tree was configured for: kestrix_math_install() below is called
# once for each layout, the packages' rules left out of a plain install.
include(CMakePackageConfigHelpers)

# The user documentation, installed into share/doc/kestrix-math/ in the
# layout of the source tree, so that the links between the files hold there
# as they do here (the plots are the images of docs/accuracy.md; the table of
# the functions' facts is linked from docs/reference.md). The docs test checks
# the same list in the source tree, install_docs the installed copy.
set(KESTRIX_MATH_USER_DOCS README.md INSTALL.md NEWS.md CONTRIBUTING.md docs/guide-c.md docs/reference.md
    docs/design.md docs/accuracy.md docs/benchmarks.md docs/packaging.md docs/mutation.md python/README.md)
file(GLOB KESTRIX_MATH_PLOTS RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/plots/*.png)
set(KESTRIX_MATH_INSTALLED_DOCS ${KESTRIX_MATH_USER_DOCS} docs/functions.json ${KESTRIX_MATH_PLOTS})

if(KESTRIX_MATH_BUILD_STATIC)
  set_target_properties(kestrix_math_static PROPERTIES EXPORT_NAME math_static)
endif()
set_target_properties(kestrix_math PROPERTIES EXPORT_NAME math)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kestrix_math-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)

# kestrix_math_install(NAME <layout> LIBDIR <dir> LIB <component> DEV <component>
#                      TOOLS <component> [EXCLUDE_FROM_ALL] [USR])
# The install rules of one layout: the library in LIBDIR (relative to the
# prefix), its SONAME link in LIB, the development files in DEV, kestrix-calc
# in TOOLS. USR: the layout is for /usr alone (a pkg-config file naming it,
# kestrix-calc without a run path, since the library is in the system
# directory); otherwise the pkg-config file is chosen at install time.
function(kestrix_math_install)
  cmake_parse_arguments(L "EXCLUDE_FROM_ALL;USR" "NAME;LIBDIR;LIB;DEV;TOOLS" "" ${ARGN})
  set(exclude)
  if(L_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  set(cmake_dir ${L_LIBDIR}/cmake/kestrix_math)
  set(pc_dir ${L_LIBDIR}/pkgconfig)
  set(out ${PROJECT_BINARY_DIR}/install-${L_NAME})
  set(export kestrix_math-${L_NAME}-targets)

  set(targets kestrix_math)
  if(KESTRIX_MATH_BUILD_STATIC)
    list(APPEND targets kestrix_math_static)
  endif()
  install(TARGETS ${targets} EXPORT ${export}
    LIBRARY DESTINATION ${L_LIBDIR} COMPONENT ${L_LIB} NAMELINK_COMPONENT ${L_DEV} ${exclude}
    ARCHIVE DESTINATION ${L_LIBDIR} COMPONENT ${L_DEV} ${exclude})
  install(FILES ${PROJECT_SOURCE_DIR}/include/kestrix/math.h ${PROJECT_SOURCE_DIR}/include/kestrix/math.hpp
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kestrix COMPONENT ${L_DEV} ${exclude})
  install(FILES ${PROJECT_SOURCE_DIR}/include/kestrix/math/tr1.hpp ${PROJECT_SOURCE_DIR}/include/kestrix/math/version.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kestrix/math COMPONENT ${L_DEV} ${exclude})

  install(EXPORT ${export} NAMESPACE kestrix:: FILE kestrix_math-targets.cmake
    DESTINATION ${cmake_dir} COMPONENT ${L_DEV} ${exclude})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kestrix_math-config.cmake.in
    ${out}/kestrix_math-config.cmake INSTALL_DESTINATION ${cmake_dir})
  install(FILES ${out}/kestrix_math-config.cmake ${PROJECT_BINARY_DIR}/kestrix_math-config-version.cmake
    DESTINATION ${cmake_dir} COMPONENT ${L_DEV} ${exclude})

  # Two pkg-config files: one that names /usr, one whose prefix is relative
  # to its own folder (pkg-config's ${pcfiledir}), which keeps it right
  # wherever the tree lands.
  set(PC_LIBDIR ${L_LIBDIR})
  set(PC_PREFIX /usr)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/kestrix-math.pc.in ${out}/usr/kestrix-math.pc @ONLY)
  if(L_USR)
    install(FILES ${out}/usr/kestrix-math.pc DESTINATION ${pc_dir} COMPONENT ${L_DEV} ${exclude})
  else()
    file(RELATIVE_PATH to_prefix /${pc_dir} /)
    string(REGEX REPLACE "/$" "" to_prefix "${to_prefix}")
    set(PC_PREFIX "\${pcfiledir}/${to_prefix}")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/kestrix-math.pc.in ${out}/relocatable/kestrix-math.pc @ONLY)
    install(CODE "
      if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(kestrix_math_pc \"${out}/usr/kestrix-math.pc\")
      else()
        set(kestrix_math_pc \"${out}/relocatable/kestrix-math.pc\")
      endif()
      file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${pc_dir}\" TYPE FILE FILES \"\${kestrix_math_pc}\")"
      COMPONENT ${L_DEV} ${exclude})
  endif()

  if(TARGET kestrix-calc)
    install(TARGETS kestrix-calc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${L_TOOLS} ${exclude})
    if(L_USR)
      install(CODE "file(RPATH_REMOVE FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kestrix-calc\")"
        COMPONENT ${L_TOOLS} ${exclude})
    endif()
    install(FILES ${PROJECT_BINARY_DIR}/kestrix-calc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
      COMPONENT ${L_TOOLS} ${exclude})
  endif()
  install(DIRECTORY ${KESTRIX_MATH_MAN3_DIR}/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
    COMPONENT ${L_DEV} ${exclude} FILES_MATCHING PATTERN "*.3.gz")
  foreach(doc IN LISTS KESTRIX_MATH_INSTALLED_DOCS)
    get_filename_component(dir "${doc}" DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/${doc} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kestrix-math/${dir}
      COMPONENT ${L_DEV} ${exclude})
  endforeach()
endfunction()

# Man pages are installed compressed, as Debian keeps them; -n leaves the
# name and time out of the gzip header, so the file is the same every build.
find_program(KESTRIX_MATH_GZIP gzip REQUIRED)
if(TARGET kestrix-calc)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/kestrix-calc.1.gz
    COMMAND ${KESTRIX_MATH_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/docs/kestrix-calc.1 > ${PROJECT_BINARY_DIR}/kestrix-calc.1.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/kestrix-calc.1 VERBATIM)
  add_custom_target(kestrix_math_man ALL DEPENDS ${PROJECT_BINARY_DIR}/kestrix-calc.1.gz)
endif()

# The section-3 pages, one per family (man3/kestrix_erfl.3.gz, with
# kestrix_erfcl.3.gz a link to it), are made at build time from the family
# texts in docs/man/ and from what the table of the functions' facts
# (docs/functions.json), kestrix/math.h and the hunted worst cases say
# (cmake/ManPages.cmake), so they follow any change of those.
file(GLOB KESTRIX_MATH_MAN_FAMILIES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.roff
     ${PROJECT_SOURCE_DIR}/docs/man/*.c ${PROJECT_SOURCE_DIR}/docs/man/*.out)
set(KESTRIX_MATH_MAN_ACCURACY ${PROJECT_SOURCE_DIR}/tests/accuracy/worst_cases.csv)
set(KESTRIX_MATH_MAN3_DIR ${PROJECT_BINARY_DIR}/man/man3)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/man3.stamp
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${KESTRIX_MATH_MAN3_DIR} -DGZIP=${KESTRIX_MATH_GZIP}
          -DACCURACY=${KESTRIX_MATH_MAN_ACCURACY} -DVERSION=${PROJECT_VERSION}
          -P ${PROJECT_SOURCE_DIR}/cmake/ManPages.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/man/man3.stamp
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/ManPages.cmake ${PROJECT_SOURCE_DIR}/cmake/FunctionsTable.cmake
          ${KESTRIX_MATH_MAN_FAMILIES} ${PROJECT_SOURCE_DIR}/docs/functions.json
          ${PROJECT_SOURCE_DIR}/include/kestrix/math.h ${KESTRIX_MATH_MAN_ACCURACY}
  COMMENT "Writing the section-3 manual pages" VERBATIM)
add_custom_target(kestrix_math_man3 ALL DEPENDS ${PROJECT_BINARY_DIR}/man/man3.stamp)

kestrix_math_install(NAME prefix LIBDIR ${CMAKE_INSTALL_LIBDIR} LIB Unspecified DEV Unspecified TOOLS Unspecified)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kestrix-math)

include(${PROJECT_SOURCE_DIR}/cmake/Packaging.cmake)
