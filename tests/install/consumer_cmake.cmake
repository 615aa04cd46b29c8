# An outside CMake project (consumer/) finds the installed package with
# find_package(kestrix_math 1.0 CONFIG), builds a C99 and a C++17 program
# against kestrix::math and the C99 one against kestrix::math_static, and
# runs them; each checks result bits and errno.
# A request for 2.0 must be refused: the package keeps to its major version.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(consumer "${CMAKE_CURRENT_LIST_DIR}/consumer")
set(common_args -S "${consumer}" -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)

file(REMOVE_RECURSE "${WORK}")
run(out COMMAND "${CMAKE_COMMAND}" ${common_args} -B "${WORK}/build")
file(STRINGS "${WORK}/build/CMakeCache.txt" found_dir REGEX "^kestrix_math_DIR:")
file(REAL_PATH "${PREFIX}/${LIBDIR}/cmake/kestrix_math" wanted_dir)
if(NOT found_dir STREQUAL "kestrix_math_DIR:PATH=${wanted_dir}")
  message(FATAL_ERROR "find_package used ${found_dir}, not the package in ${wanted_dir}")
endif()
run(out COMMAND "${CMAKE_COMMAND}" --build "${WORK}/build" -j 2)

set(programs consumer_c consumer_cxx)
if(STATIC)
  list(APPEND programs consumer_c_static)
endif()
foreach(program IN LISTS programs)
  if(program STREQUAL "consumer_c_static")
    # kestrix::math_static: the library linked in, not loaded.
    run(deps COMMAND ldd "${WORK}/build/${program}")
    if(deps MATCHES "libkestrix_math")
      message(FATAL_ERROR "${program} loads the shared library:\n${deps}")
    endif()
  else()
    expect_loads("${WORK}/build/${program}" "${PREFIX}/${LIBDIR}")
  endif()
  run(out COMMAND "${WORK}/build/${program}")
  if(NOT out MATCHES "^kestrix-math from C(\\+\\+)?: ok\n$")
    message(FATAL_ERROR "${program}: ${out}")
  endif()
endforeach()

# The same request for a version 2.0, from a project that asks only that.
file(WRITE "${WORK}/wants-2.0/CMakeLists.txt" "cmake_minimum_required(VERSION 3.16)
project(wants_2_0 LANGUAGES C)
find_package(kestrix_math 2.0 CONFIG REQUIRED)
")
list(TRANSFORM common_args REPLACE "^${consumer}$" "${WORK}/wants-2.0")
execute_process(COMMAND "${CMAKE_COMMAND}" ${common_args} -B "${WORK}/wants-2.0/build"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "compatible with requested version \"2\\.0\".*kestrix_math-config\\.cmake, version: 1\\.0\\.0")
  message(FATAL_ERROR "find_package(kestrix_math 2.0) was not refused (exit status ${rc}):\n${err}")
endif()
