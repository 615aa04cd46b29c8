# The Debian package step's own part, run by cpack -G DEB (cmake/Packaging.cmake
# names this file twice):
#   - as its project config file, before anything is packed: stops with a
#     message where the tools that the step needs are missing, and takes
#     SOURCE_DATE_EPOCH from debian/changelog where it is not set, as
#     dpkg-buildpackage does, so that the packages are the same bytes every
#     build;
#   - as its post-build script (CPACK_PACKAGE_FILES not empty): finishes each
#     package as debhelper does where CPack has no setting. CPack gives a
#     package with a shared object in /usr/lib maintainer scripts that call
#     ldconfig, which the libc-bin trigger named in the library package's
#     control files does instead, and it writes no Multi-Arch field; its
#     stripping leaves the compilers' .comment sections and the static
#     library's debug information; the copyright and changelog come from
#     debian/ (dh_installdocs, dh_installchangelogs), and so do lintian's
#     overrides (dh_lintian). Each package is
#     unpacked with dpkg-deb, mended, and packed again.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
cmake_policy(SET CMP0109 NEW)  # a tool is found only where it may be run

if(NOT CPACK_PACKAGE_FILES)
  find_program(KESTRIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(KESTRIX_DPKG_DEB dpkg-deb)
  find_program(KESTRIX_DPKG_PARSECHANGELOG dpkg-parsechangelog)
  if(NOT KESTRIX_DPKG_SHLIBDEPS OR NOT KESTRIX_DPKG_DEB OR NOT KESTRIX_DPKG_PARSECHANGELOG)
    message(FATAL_ERROR "the Debian packages need dpkg-deb and dpkg-shlibdeps, which this machine lacks: "
      "install dpkg-dev (apt-get install dpkg-dev). Building and installing kestrix-math need neither.")
  endif()
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND "${KESTRIX_DPKG_PARSECHANGELOG}" -l "${CPACK_KESTRIX_DEBIAN_DIR}/changelog" -STimestamp
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
      message(FATAL_ERROR "dpkg-parsechangelog found no date in ${CPACK_KESTRIX_DEBIAN_DIR}/changelog")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  endif()
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/DebianCompress.cmake)
find_program(KESTRIX_DPKG_DEB dpkg-deb REQUIRED)
find_program(KESTRIX_OBJCOPY objcopy REQUIRED)
find_program(KESTRIX_GZIP gzip REQUIRED)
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
  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX MATCH "(^|\n)Package: ([^\n]+)" _ "${control}")
  set(package "${CMAKE_MATCH_2}")
  # The copyright and the changelog, compressed without a name or time in
  # its header (as dh_compress does), so the package is the same every build.
  set(doc "${tree}/usr/share/doc/${package}")
  file(MAKE_DIRECTORY "${doc}")
  file(COPY_FILE "${CPACK_KESTRIX_DEBIAN_DIR}/copyright" "${doc}/copyright")
  execute_process(COMMAND "${KESTRIX_GZIP}" -9 -n -c "${CPACK_KESTRIX_DEBIAN_DIR}/changelog"
    OUTPUT_FILE "${doc}/changelog.Debian.gz" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip of debian/changelog failed")
  endif()
  set(installed "${doc}/copyright" "${doc}/changelog.Debian.gz")
  # lintian's overrides, each with its reason (dh_lintian).
  set(overrides "${CPACK_KESTRIX_DEBIAN_DIR}/${package}.lintian-overrides")
  if(EXISTS "${overrides}")
    file(MAKE_DIRECTORY "${tree}/usr/share/lintian/overrides")
    file(COPY_FILE "${overrides}" "${tree}/usr/share/lintian/overrides/${package}")
    list(APPEND installed "${tree}/usr/share/lintian/overrides/${package}")
  endif()
  file(CHMOD ${installed} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  # Documents compressed as Debian's policy has them (dh_compress).
  file(GLOB_RECURSE docs LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/usr/share/doc/*")
  foreach(d IN LISTS docs)
    file(SIZE "${tree}/${d}" size)
    kestrix_deb_compressed(packed "${d}" ${size})
    if(NOT packed STREQUAL d AND NOT IS_SYMLINK "${tree}/${d}")
      execute_process(COMMAND "${KESTRIX_GZIP}" -9 -n "${tree}/${d}" RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "gzip ${d} failed")
      endif()
    endif()
  endforeach()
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
      set(strip)
      if(f MATCHES "\\.a$")
        set(strip --strip-debug)
      endif()
      execute_process(COMMAND "${KESTRIX_OBJCOPY}" --remove-section=.comment ${strip} --enable-deterministic-archives
        "${tree}/${f}" RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "objcopy --remove-section=.comment ${f} failed")
      endif()
    endif()
    file(MD5 "${tree}/${f}" sum)
    string(APPEND md5sums "${sum}  ${f}\n")
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${md5sums}")
  # Installed-Size again, as dpkg-gencontrol counts it: each file in KiB
  # rounded up, each folder and link 1 (the package's top and usr/ too).
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${tree}/usr/*")
  set(kib 2)
  foreach(e IN LISTS entries)
    if(IS_SYMLINK "${e}" OR IS_DIRECTORY "${e}")
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE "${e}" size)
      math(EXPR kib "${kib} + (${size} + 1023) / 1024")
    endif()
  endforeach()
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
  if(package IN_LIST CPACK_KESTRIX_MULTIARCH_SAME AND NOT control MATCHES "\nMulti-Arch:")
    string(REGEX REPLACE "(^|\n)(Architecture: [^\n]+)\n" "\\1\\2\nMulti-Arch: same\n" control "${control}")
  endif()
  file(WRITE "${tree}/DEBIAN/control" "${control}")
  execute_process(COMMAND "${KESTRIX_DPKG_DEB}" --root-owner-group -Zxz --build "${tree}" "${deb}"
    RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --build of ${deb} failed")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
