# Installs the build into a scratch prefix (emptied first) and checks what
# landed there: the exact file list, the library's SONAME links, exports and
# dependencies, kestrix-calc running from the tree, and no path of the build
# or source tree left in an installed text file; then the pkg-config file of
# an install for /usr. The consumer tests use the scratch prefix.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

file(REMOVE_RECURSE "${PREFIX}")
run(out COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}")

installed_files(wanted "${LIBDIR}" "${BUILD_TYPE}" ${CALC} ${STATIC} "${MAP}")
list(APPEND wanted share/doc/kestrix-math/LICENSE)
expect_files("${PREFIX}" ${wanted})
check_library("${PREFIX}" "${LIBDIR}" "${MAP}" "${SOURCE}")
if(CALC)
  check_calc("${PREFIX}" "${LIBDIR}")
endif()

file(GLOB_RECURSE texts "${PREFIX}/*.cmake" "${PREFIX}/*.pc" "${PREFIX}/*.h" "${PREFIX}/*.hpp")
foreach(f IN LISTS texts)
  file(READ "${f}" text)
  foreach(tree IN ITEMS "${BUILD}" "${SOURCE}" "${PREFIX}")
    string(FIND "${text}" "${tree}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${f} names ${tree}: the installed tree would not move")
    endif()
  endforeach()
endforeach()

# Installed for /usr (here under DESTDIR), the pkg-config file names /usr
# itself rather than a path relative to its folder, so that pkg-config sees
# the system directories and prints only -lkestrix_math.
set(destdir "${PREFIX}-destdir")
file(REMOVE_RECURSE "${destdir}")
run(out COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${destdir}" "${CMAKE_COMMAND}" --install "${BUILD}" --prefix /usr)
file(READ "${destdir}/usr/${LIBDIR}/pkgconfig/kestrix-math.pc" pc)
if(NOT pc MATCHES "^prefix=/usr\nexec_prefix=\\\${prefix}\nlibdir=\\\${prefix}/${LIBDIR}\n")
  message(FATAL_ERROR "kestrix-math.pc installed for /usr:\n${pc}")
endif()
file(READ "${PREFIX}/${LIBDIR}/pkgconfig/kestrix-math.pc" pc)
if(NOT pc MATCHES "^prefix=\\\${pcfiledir}/")
  message(FATAL_ERROR "kestrix-math.pc installed into ${PREFIX} is not relocatable:\n${pc}")
endif()
file(REMOVE_RECURSE "${destdir}")
