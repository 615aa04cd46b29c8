# The same two consumer programs, compiled by hand with the flags that
# pkg-config gives for kestrix-math from the scratch prefix alone.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(ENV{PKG_CONFIG_LIBDIR} "${PREFIX}/${LIBDIR}/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})
run(version COMMAND pkg-config --modversion kestrix-math)
if(NOT version STREQUAL "1.0.0\n")
  message(FATAL_ERROR "pkg-config --modversion kestrix-math: ${version}")
endif()
run(out COMMAND pkg-config --atleast-version=1.0 kestrix-math)
run(cflags COMMAND pkg-config --cflags kestrix-math)
run(libs COMMAND pkg-config --libs kestrix-math)
run(libdir COMMAND pkg-config --variable=libdir kestrix-math)
string(STRIP "${libdir}" libdir)
file(REAL_PATH "${libdir}" libdir_real)
file(REAL_PATH "${PREFIX}/${LIBDIR}" wanted)
if(NOT libdir_real STREQUAL wanted)
  message(FATAL_ERROR "pkg-config's libdir ${libdir} is not ${wanted}")
endif()
separate_arguments(cflags UNIX_COMMAND "${cflags}")
separate_arguments(libs UNIX_COMMAND "${libs}")

set(consumer "${CMAKE_CURRENT_LIST_DIR}/consumer")
set(strict -Wall -Wextra -pedantic-errors -Werror)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
run(out COMMAND "${C_COMPILER}" -std=c99 ${strict} ${cflags} "${consumer}/consumer.c" ${libs}
    "-Wl,-rpath,${libdir}" -o "${WORK}/consumer_c")
run(out COMMAND "${CXX_COMPILER}" -std=c++17 ${strict} ${cflags} "${consumer}/consumer.cpp" ${libs}
    "-Wl,-rpath,${libdir}" -o "${WORK}/consumer_cxx")

foreach(program IN ITEMS consumer_c consumer_cxx)
  expect_loads("${WORK}/${program}" "${PREFIX}/${LIBDIR}")
  run(out COMMAND "${WORK}/${program}")
  if(NOT out MATCHES "^kestrix-math from C(\\+\\+)?: ok\n$")
    message(FATAL_ERROR "${program}: ${out}")
  endif()
endforeach()
