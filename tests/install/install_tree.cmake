# Installs the build into a scratch prefix (emptied first) and checks what
# landed there: the exact file list, the library's SONAME links and exports,
# kestrix-calc running from the tree, and no path of the build or source tree
# left in an installed text file. The consumer tests use this prefix.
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
