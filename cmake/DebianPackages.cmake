# The Debian package step's own part, run by cpack -G DEB (cmake/Packaging.cmake
# names this file twice):
#   - as its project config file, before anything is packed: stops with a
#     message where the tools that the step needs are missing;
#   - as its post-build script (CPACK_PACKAGE_FILES not empty): finishes each
#     package where CPack has no setting. CPack gives a package with a shared
#     object in /usr/lib maintainer scripts that call ldconfig, which the
#     libc-bin trigger named in the library package's control files does
#     instead, and it writes no Multi-Arch field; its stripping leaves the
#     compilers' .comment sections. Each package is unpacked with dpkg-deb,
#     mended, and packed again.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
cmake_policy(SET CMP0109 NEW)  # a tool is found only where it may be run

if(NOT CPACK_PACKAGE_FILES)
  find_program(KESTRIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(KESTRIX_DPKG_DEB dpkg-deb)
  if(NOT KESTRIX_DPKG_SHLIBDEPS OR NOT KESTRIX_DPKG_DEB)
    message(FATAL_ERROR "the Debian packages need dpkg-deb and dpkg-shlibdeps, which this machine lacks: "
      "install dpkg-dev (apt-get install dpkg-dev). Building and installing kestrix-math need neither.")
  endif()
  return()
endif()

find_program(KESTRIX_DPKG_DEB dpkg-deb REQUIRED)
find_program(KESTRIX_OBJCOPY objcopy REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  get_filename_component(name "${deb}" NAME_WE)
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/mend/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(MAKE_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}/mend")
  execute_process(COMMAND "${KESTRIX_DPKG_DEB}" --raw-extract "${deb}" "${tree}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --raw-extract ${deb} failed")
  endif()
  file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
  # The compilers' version strings (.comment) out of the stripped objects, as
  # Debian's own packages have them, and the checksums again.
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/usr/*")
  list(SORT files)
  set(md5sums "")
  foreach(f IN LISTS files)
    if(IS_SYMLINK "${tree}/${f}")
      continue()
    endif()
    if(f MATCHES "(\\.so\\.[0-9.]+|\\.a)$" OR f MATCHES "^usr/bin/")
      execute_process(COMMAND "${KESTRIX_OBJCOPY}" --remove-section=.comment --enable-deterministic-archives
        "${tree}/${f}" RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "objcopy --remove-section=.comment ${f} failed")
      endif()
    endif()
    file(MD5 "${tree}/${f}" sum)
    string(APPEND md5sums "${sum}  ${f}\n")
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${md5sums}")
  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX MATCH "(^|\n)Package: ([^\n]+)" _ "${control}")
  set(package "${CMAKE_MATCH_2}")
  if(package IN_LIST CPACK_KESTRIX_MULTIARCH_SAME AND NOT control MATCHES "\nMulti-Arch:")
    string(REGEX REPLACE "(^|\n)(Architecture: [^\n]+)\n" "\\1\\2\nMulti-Arch: same\n" control "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}")
  endif()
  execute_process(COMMAND "${KESTRIX_DPKG_DEB}" --root-owner-group -Zxz --build "${tree}" "${deb}"
    RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --build of ${deb} failed")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
