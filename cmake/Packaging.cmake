# `cpack -G DEB` in the build tree: a quick local build of the three Debian
# packages that debian/ builds with dpkg-buildpackage, laid out for /usr
# whatever prefix this tree was configured for, as Debian packages a C
# library (libmpfr6 and libmpfr-dev):
#   libkestrix-math1     /usr/lib/<multiarch>/libkestrix_math.so.1 and
#                        .so.1.0.0; Multi-Arch: same; the symbols file
#                        debian/libkestrix-math1.symbols, shlibs, and
#                        ldconfig run by a trigger
#   libkestrix-math-dev  the headers, libkestrix_math.so and
#                        libkestrix_math.a, the pkg-config file (naming /usr)
#                        and the CMake package in the multiarch directory,
#                        the section-3 pages and the README; Multi-Arch:
#                        same; Depends: libkestrix-math1 (= version)
#   kestrix-math-tools   kestrix-calc (no run path: the library is in the
#                        system directory) and its page
# Both routes take what goes in each package from one place: the files from
# the components deb_lib, deb_dev and deb_tools of kestrix_math_install()
# (cmake/Install.cmake; a plain `cmake --install` leaves them out), the
# version's Debian revision, the sections, relations and descriptions from
# debian/changelog and debian/control, the copyright and changelog under
# /usr/share/doc/<package>/ from debian/copyright and debian/changelog, and
# no maintainer script. tests/release checks that the two routes ship the
# same files.
# cmake/DebianPackages.cmake runs inside cpack: it stops the package step
# with a message where dpkg-dev is missing (the build and install need none of
# it), and finishes the packages where CPack has no setting.
set(deb_source ${PROJECT_SOURCE_DIR}/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${deb_source}/changelog ${deb_source}/control)

# The version of the packages: this tree's, with the Debian revision of the
# newest debian/changelog entry (whose upstream part states the same version).
file(STRINGS ${deb_source}/changelog deb_entry LIMIT_COUNT 1)
if(NOT deb_entry MATCHES "^kestrix-math \\(([^()]+)-([^()-]+)\\) ")
  message(FATAL_ERROR "debian/changelog does not begin with 'kestrix-math (<version>-<revision>) ': ${deb_entry}")
endif()
set(deb_revision ${CMAKE_MATCH_2})
set(deb_version ${PROJECT_VERSION}-${deb_revision})

set(CPACK_PACKAGE_NAME kestrix-math)
set(CPACK_PACKAGE_VENDOR "the kestrix-math authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${deb_revision})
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
kestrix_math_install(NAME deb LIBDIR ${deb_libdir} LIB deb_lib DEV deb_dev TOOLS deb_tools EXCLUDE_FROM_ALL USR)

# debian/control, read as debhelper reads it: deb_field(<var> <paragraph>
# <field>) gives a field's value with its continuation lines; a description's
# continuation lines lose their leading space and " ." becomes an empty
# line, the form CPack writes back.
file(READ ${deb_source}/control deb_control)
string(REPLACE ";" "," deb_control "${deb_control}")  # a ";" would split the list below
string(REGEX REPLACE "\n\n+" ";" deb_paragraphs "${deb_control}")
function(deb_field var paragraph field)
  if(NOT paragraph MATCHES "(^|\n)${field}: ([^\n]*(\n [^\n]*)*)")
    message(FATAL_ERROR "debian/control: no ${field} in\n${paragraph}")
  endif()
  string(REGEX REPLACE "\n \\.(\n|$)" "\n\n" value "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "\n " "\n" value "${value}")
  set(${var} "${value}" PARENT_SCOPE)
endfunction()
foreach(paragraph IN LISTS deb_paragraphs)
  if(NOT paragraph MATCHES "(^|\n)Package: ([^\n]+)")
    continue()
  endif()
  set(package ${CMAKE_MATCH_2})
  foreach(component IN ITEMS deb_lib deb_dev deb_tools)
    if(package STREQUAL ${component})
      string(TOUPPER ${component} c)
      deb_field(CPACK_DEBIAN_${c}_DESCRIPTION "${paragraph}" Description)
      if(paragraph MATCHES "(^|\n)Section: ")
        deb_field(CPACK_DEBIAN_${c}_PACKAGE_SECTION "${paragraph}" Section)
      endif()
      if(paragraph MATCHES "(^|\n)Recommends: ")
        deb_field(CPACK_DEBIAN_${c}_PACKAGE_RECOMMENDS "${paragraph}" Recommends)
      endif()
      if(paragraph MATCHES "(^|\n)Multi-Arch: same")
        list(APPEND CPACK_KESTRIX_MULTIARCH_SAME ${package})
      endif()
      set(CPACK_DEBIAN_${c}_PACKAGE_NAME ${package})
    endif()
  endforeach()
  if(package STREQUAL deb_lib)
    set(deb_lib_found ON)
  endif()
endforeach()
if(NOT deb_lib_found)
  message(FATAL_ERROR "debian/control has no package ${deb_lib}: the soname and the package name must agree")
endif()
string(REGEX MATCH "(^|\n)Maintainer: ([^\n]+)" _ "${deb_control}")
set(CPACK_PACKAGE_CONTACT "${CMAKE_MATCH_2}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
string(REGEX MATCH "(^|\n)Priority: ([^\n]+)" _ "${deb_control}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "${CMAKE_MATCH_2}")
# A package without a Section of its own has the source's.
list(GET deb_paragraphs 0 deb_source_paragraph)
deb_field(CPACK_DEBIAN_PACKAGE_SECTION "${deb_source_paragraph}" Section)

# ldconfig by the trigger that libc-bin declares, not a maintainer script
# (what dh_makeshlibs writes).
set(deb_out ${PROJECT_BINARY_DIR}/debian)
file(WRITE ${deb_out}/control/triggers "activate-noawait ldconfig\n")
# The symbols file as dpkg-gensymbols installs it: the one in debian/, whose
# lines the Debian build checks against the library's exports.
configure_file(${deb_source}/${deb_lib}.symbols ${deb_out}/control/symbols COPYONLY)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL deb_lib deb_dev)
if(TARGET kestrix-calc)
  list(APPEND CPACK_COMPONENTS_ALL deb_tools)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# shlibs asks for the upstream version at least, as dh_makeshlibs -V writes
# it (CPack's own would ask for the Debian revision too).
file(WRITE ${deb_out}/control/shlibs "libkestrix_math ${PROJECT_VERSION_MAJOR} ${deb_lib} (>= ${PROJECT_VERSION})\n")
set(CPACK_DEBIAN_DEB_LIB_PACKAGE_CONTROL_EXTRA
  "${deb_out}/control/shlibs;${deb_out}/control/symbols;${deb_out}/control/triggers")
set(CPACK_DEBIAN_DEB_DEV_PACKAGE_DEPENDS "${deb_lib} (= ${deb_version})")
# dpkg-shlibdeps runs in each package's staging folder; it finds the library
# that kestrix-calc needs in the library package's, which has no shlibs
# there yet: the dependency on it is stated as the symbols file gives it.
set(CPACK_DEBIAN_DEB_TOOLS_PACKAGE_DEPENDS "${deb_lib} (>= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ../deb_lib/usr/${deb_libdir})
# kestrix-calc links MPFR for --compare: dpkg-shlibdeps adds libmpfr6 (and
# libgmp10 through it) from the program's own needs, with the version its
# symbols require; the library package depends on nothing of the kind.

# What the post-build step (cmake/DebianPackages.cmake) adds to each package.
set(CPACK_KESTRIX_DEBIAN_DIR ${deb_source})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/DebianPackages.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianPackages.cmake)

include(CPack)
# No package_source target: CPack would pack whatever lies in the source
# folder, build trees and earlier tarballs included. The source release is
# scripts/dist, which packs the commit's tracked files; CMake offers the
# target only where this file exists.
file(REMOVE ${PROJECT_BINARY_DIR}/CPackSourceConfig.cmake)
