# Builds the Debian package with cpack, checks its control fields, unpacks it
# with dpkg -x into a scratch root and checks what it holds: the file list
# under /usr, the library's links and exports after stripping, kestrix-calc
# running from the unpacked tree, and the pkg-config file resolving there.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
find_program(CPACK cpack HINTS "${CMAKE_COMMAND}/.." REQUIRED)
run(out COMMAND "${CPACK}" -G DEB --config "${BUILD}/CPackConfig.cmake" -B "${WORK}/out"
    WORKING_DIRECTORY "${WORK}")
run(arch COMMAND dpkg --print-architecture)
string(STRIP "${arch}" arch)
set(deb "${WORK}/out/kestrix-math_1.0.0_${arch}.deb")
if(NOT EXISTS "${deb}")
  file(GLOB made "${WORK}/out/*.deb")
  message(FATAL_ERROR "cpack made ${made}, not ${deb}")
endif()

run(control COMMAND dpkg-deb -f "${deb}")
foreach(field IN ITEMS "Package: kestrix-math" "Version: 1.0.0" "Architecture: ${arch}"
                       "Maintainer: [^\n]+<[^ \n]+@[^ \n]+>" "Section: math"
                       "Depends: [^\n]*libc6 \\(>= [^\n]*libstdc\\+\\+6 \\(>= "
                       "Description: special functions on the x87 80-bit long double\n libkestrix_math\\.so\\.1 offers")
  if(NOT control MATCHES "(^|\n)${field}")
    message(FATAL_ERROR "control of ${deb} lacks '${field}':\n${control}")
  endif()
endforeach()
run(shlibs COMMAND dpkg-deb --info "${deb}" shlibs)
if(NOT shlibs MATCHES "^libkestrix_math 1 kestrix-math \\(>= 1\\.0\\.0\\)")
  message(FATAL_ERROR "shlibs of ${deb}: ${shlibs}")
endif()

set(root "${WORK}/root")
run(out COMMAND dpkg -x "${deb}" "${root}")
installed_files(wanted "${LIBDIR}" "${BUILD_TYPE}" ${CALC} "${MAP}")
list(TRANSFORM wanted PREPEND usr/)
expect_files("${root}" ${wanted})
check_library("${root}/usr" "${LIBDIR}" "${MAP}" "${SOURCE}")
if(CALC)
  check_calc("${root}/usr" "${LIBDIR}")
endif()

set(ENV{PKG_CONFIG_LIBDIR} "${root}/usr/${LIBDIR}/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})
run(includedir COMMAND pkg-config --variable=includedir kestrix-math)
string(STRIP "${includedir}" includedir)
if(NOT EXISTS "${includedir}/kestrix/math.h")
  message(FATAL_ERROR "the unpacked kestrix-math.pc points at ${includedir}, which has no kestrix/math.h")
endif()
