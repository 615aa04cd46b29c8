# Two builds of the source tarball in different folders (different depths
# and names) give the same bytes: the shared library, the static library,
# kestrix-calc and the three Debian packages of cpack. Each build is the
# library and its tools alone (no test suite), in the default build type;
# SOURCE_DATE_EPOCH is left for the package step to take from
# debian/changelog.
cmake_policy(VERSION 3.25)
include(${SOURCE}/tests/install/common.cmake)

file(REMOVE_RECURSE "${WORK}")
set(trees "${WORK}/a" "${WORK}/second/build-place")
set(outputs)
foreach(place IN LISTS trees)
  file(MAKE_DIRECTORY "${place}")
  run(out COMMAND tar -xzf "${TARBALL}" -C "${place}")
  set(src "${place}/kestrix-math-${UPSTREAM}")
  set(bin "${src}/build")
  run(out COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH --unset=CFLAGS --unset=CXXFLAGS --unset=LDFLAGS
              ${CMAKE_COMMAND} -S "${src}" -B "${bin}" -DKESTRIX_MATH_BUILD_TESTS=OFF)
  run(out COMMAND ${CMAKE_COMMAND} --build "${bin}" -j${JOBS})
  run(out COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH cpack -G DEB -B "${bin}/packages"
      WORKING_DIRECTORY "${bin}")
endforeach()

run(arch COMMAND dpkg --print-architecture)
string(STRIP "${arch}" arch)
file(GLOB debs RELATIVE "${WORK}/a/kestrix-math-${UPSTREAM}/build" "${WORK}/a/kestrix-math-${UPSTREAM}/build/packages/*.deb")
list(LENGTH debs n)
if(NOT n EQUAL 3)
  message(FATAL_ERROR "cpack made ${debs}, not three packages")
endif()
set(compared libkestrix_math.so.${UPSTREAM} libkestrix_math.a tools/kestrix-calc ${debs})
list(GET trees 0 first)
list(GET trees 1 second)
set(differ)
foreach(f IN LISTS compared)
  set(x "${first}/kestrix-math-${UPSTREAM}/build/${f}")
  set(y "${second}/kestrix-math-${UPSTREAM}/build/${f}")
  if(NOT EXISTS "${x}" OR NOT EXISTS "${y}")
    message(FATAL_ERROR "${f} was not built in both trees")
  endif()
  file(SHA256 "${x}" hx)
  file(SHA256 "${y}" hy)
  if(NOT hx STREQUAL hy)
    list(APPEND differ "${f}")
  endif()
endforeach()
if(differ)
  message(FATAL_ERROR "two builds in different folders differ in: ${differ}\n(${first}, ${second})")
endif()
message(STATUS "identical in both folders: ${compared}")
