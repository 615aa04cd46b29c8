# Builds the Debian packages with cpack as a packager would and checks them
# without installing them on the machine: the three packages and their
# control data (fields, shlibs, the symbols file against the library's
# dynamic symbols, the ldconfig trigger and no maintainer script), the file
# list and checksums of each (dpkg -x into a root of its own), lintian where it is
# installed (no error, no warning), and, from the three unpacked together,
# the library's links and exports, kestrix-calc, the pkg-config output under
# /usr, and a C program linked against the unpacked files dynamically and
# statically.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
find_program(CPACK cpack HINTS "${CMAKE_COMMAND}/.." REQUIRED)
run(out COMMAND "${CPACK}" -G DEB --config "${BUILD}/CPackConfig.cmake" -B "${WORK}/out"
    WORKING_DIRECTORY "${WORK}")
run(arch COMMAND dpkg --print-architecture)
string(STRIP "${arch}" arch)
# The upstream version with the Debian revision of debian/changelog.
file(STRINGS "${SOURCE}/debian/changelog" entry LIMIT_COUNT 1)
string(REGEX REPLACE "^kestrix-math \\(([^()]+)\\).*" "\\1" version "${entry}")
string(REGEX REPLACE "-[^-]+$" "" upstream "${version}")
set(lib_pkg libkestrix-math1)
set(dev_pkg libkestrix-math-dev)
set(tools_pkg kestrix-math-tools)
set(packages ${lib_pkg} ${dev_pkg})
if(CALC)
  list(APPEND packages ${tools_pkg})
endif()
set(debs)
foreach(p IN LISTS packages)
  list(APPEND debs "${WORK}/out/${p}_${version}_${arch}.deb")
endforeach()
file(GLOB made "${WORK}/out/*.deb")
list(SORT made)
set(wanted_debs ${debs})
list(SORT wanted_debs)
if(NOT made STREQUAL wanted_debs)
  message(FATAL_ERROR "cpack made\n ${made}\nnot\n ${wanted_debs}")
endif()

# --- control data ----------------------------------------------------------
function(expect_control package)
  run(control COMMAND dpkg-deb -f "${WORK}/out/${package}_${version}_${arch}.deb")
  foreach(field IN LISTS ARGN)
    if(NOT control MATCHES "(^|\n)${field}")
      message(FATAL_ERROR "control of ${package} lacks '${field}':\n${control}")
    endif()
  endforeach()
  if(control MATCHES "\nDepends: [^\n]*libstdc\\+\\+" AND NOT package STREQUAL tools_pkg)
    message(FATAL_ERROR "${package} depends on libstdc++:\n${control}")
  endif()
endfunction()
# Each field a regular expression over the control text.
set(common "Version: ${version}\n" "Architecture: ${arch}\n" "Maintainer: [^\n]+<[^ \n]+@[^ \n]+>\n"
           "Priority: optional\n")
expect_control(${lib_pkg} ${common} "Multi-Arch: same\n" "Section: libs\n" "Depends: libc6 \\(>= [0-9.]+\\)\n"
  "Description: special functions on the x87 80-bit long double\n libkestrix_math\\.so\\.1 offers")
expect_control(${dev_pkg} ${common} "Multi-Arch: same\n" "Section: libdevel\n"
  "Depends: ${lib_pkg} \\(= ${version}\\)\n" "Recommends: libstdc\\+\\+-dev\n"
  "Description: [^\n]+ \\(development files\\)\n")
if(CALC)
  expect_control(${tools_pkg} ${common} "Section: math\n" "Depends: ${lib_pkg} \\(>= ${upstream}\\), libc6 "
    "Depends: [^\n]*libmpfr6 \\(>= [0-9.]+\\)")
endif()

# The control members: the library's shlibs, symbols and trigger; no
# maintainer script anywhere (ldconfig is the trigger's work).
foreach(p deb IN ZIP_LISTS packages debs)
  run(members COMMAND dpkg-deb --ctrl-tarfile "${deb}" COMMAND tar -t)
  string(REGEX REPLACE "(^|\n)\\./" "\\1" members "${members}")
  string(REGEX REPLACE "\n$" "" members "${members}")
  string(REPLACE "\n" ";" members "${members}")
  list(REMOVE_ITEM members "")
  list(SORT members)
  if(p STREQUAL lib_pkg)
    set(wanted control md5sums shlibs symbols triggers)
  else()
    set(wanted control md5sums)
  endif()
  if(NOT members STREQUAL wanted)
    message(FATAL_ERROR "control members of ${p}: ${members}, not ${wanted}")
  endif()
endforeach()
list(GET debs 0 lib_deb)
run(shlibs COMMAND dpkg-deb --info "${lib_deb}" shlibs)
if(NOT shlibs STREQUAL "libkestrix_math 1 ${lib_pkg} (>= ${upstream})\n")
  message(FATAL_ERROR "shlibs of ${lib_pkg}: '${shlibs}'")
endif()
run(triggers COMMAND dpkg-deb --info "${lib_deb}" triggers)
if(NOT triggers STREQUAL "activate-noawait ldconfig\n")
  message(FATAL_ERROR "triggers of ${lib_pkg}: '${triggers}'")
endif()

# --- the files of each package ---------------------------------------------
installed_files(all "${DEB_LIBDIR}" "${BUILD_TYPE}" ${CALC} ${STATIC} "${MAP}")
set(lib_files ${DEB_LIBDIR}/libkestrix_math.so.1 ${DEB_LIBDIR}/libkestrix_math.so.1.0.0)
set(tools_files bin/kestrix-calc share/man/man1/kestrix-calc.1.gz)
set(dev_files ${all})
list(REMOVE_ITEM dev_files ${lib_files} ${tools_files})
foreach(p IN LISTS packages)
  if(p STREQUAL lib_pkg)
    set(files ${lib_files})
  elseif(p STREQUAL dev_pkg)
    set(files ${dev_files})
  else()
    set(files ${tools_files})
  endif()
  list(APPEND files share/doc/${p}/copyright share/doc/${p}/changelog.Debian.gz share/lintian/overrides/${p})
  list(TRANSFORM files PREPEND usr/)
  run(out COMMAND dpkg -x "${WORK}/out/${p}_${version}_${arch}.deb" "${WORK}/${p}")
  # The README, above 4 kB, is compressed, as Debian's policy has documents.
  file(SIZE "${SOURCE}/README.md" readme_size)
  if(readme_size GREATER 4096)
    list(TRANSFORM files REPLACE "^(usr/share/doc/kestrix-math/README\\.md)$" "\\1.gz")
  endif()
  expect_files("${WORK}/${p}" ${files})
  # md5sums covers every file but the links, with the right sums.
  run(md5sums COMMAND dpkg-deb --info "${WORK}/out/${p}_${version}_${arch}.deb" md5sums)
  set(regular)
  foreach(f IN LISTS files)
    if(NOT IS_SYMLINK "${WORK}/${p}/${f}")
      file(MD5 "${WORK}/${p}/${f}" sum)
      list(APPEND regular "${sum}  ${f}")
    endif()
  endforeach()
  string(REGEX REPLACE "\n$" "" md5sums "${md5sums}")
  string(REPLACE "\n" ";" md5sums "${md5sums}")
  list(SORT md5sums)
  list(SORT regular)
  if(NOT md5sums STREQUAL regular)
    message(FATAL_ERROR "md5sums of ${p}:\n ${md5sums}\nnot\n ${regular}")
  endif()
endforeach()
# copyright and changelog: debian/'s, as the Debian build installs them.
foreach(p IN LISTS packages)
  file(READ "${WORK}/${p}/usr/share/doc/${p}/copyright" copyright)
  file(READ "${SOURCE}/debian/copyright" wanted)
  run(changelog COMMAND gzip -dc "${WORK}/${p}/usr/share/doc/${p}/changelog.Debian.gz")
  file(READ "${SOURCE}/debian/changelog" wanted_changelog)
  if(NOT copyright STREQUAL wanted OR NOT changelog STREQUAL wanted_changelog)
    message(FATAL_ERROR "the copyright or changelog of ${p} is not debian/'s")
  endif()
endforeach()

# The symbols file lists exactly the library's dynamic symbols, each with
# its version node, as introduced in 1.0.0 (debian/libkestrix-math1.symbols).
run(symbols COMMAND dpkg-deb --info "${lib_deb}" symbols)
string(REGEX MATCHALL "\n [^\n]+" listed "${symbols}")
list(TRANSFORM listed REPLACE "^\n " "")
list(SORT listed)
if(NOT symbols MATCHES "^libkestrix_math\\.so\\.1 ${lib_pkg} #MINVER#\n\\* Build-Depends-Package: ${dev_pkg}\n")
  message(FATAL_ERROR "symbols of ${lib_pkg} begins otherwise:\n${symbols}")
endif()
run(dynsym COMMAND objdump -T "${WORK}/${lib_pkg}/usr/${DEB_LIBDIR}/libkestrix_math.so.1.0.0")
# (every symbol of a KESTRIX_MATH node is the library's own; the tr1
# instantiations are weak ones)
string(REGEX MATCHALL "\n[0-9a-f]+ [^\n]* (KESTRIX_MATH_[0-9.]+) +([A-Za-z_][A-Za-z0-9_.]*)" defined "${dynsym}")
set(exported)
foreach(d IN LISTS defined)
  string(REGEX MATCH " (KESTRIX_MATH_[0-9.]+) +([A-Za-z_][A-Za-z0-9_.]*)$" _ "${d}")
  list(APPEND exported "${CMAKE_MATCH_2}@${CMAKE_MATCH_1} ${upstream}")
endforeach()
list(SORT exported)
if(NOT listed STREQUAL exported OR exported STREQUAL "")
  message(FATAL_ERROR "the symbols file of ${lib_pkg} differs from the library's exports\n"
    " symbols file: ${listed}\n exports:      ${exported}")
endif()

# --- lintian ---------------------------------------------------------------
find_program(LINTIAN lintian)
if(LINTIAN)
  # No error, no warning, and none of the hardening tags, which are only
  # informational (bindnow, fortify).
  execute_process(COMMAND "${LINTIAN}" --pedantic --display-info --fail-on none ${debs}
    OUTPUT_VARIABLE tags ERROR_VARIABLE err RESULT_VARIABLE rc)
  string(REGEX MATCHALL "(^|\n)([EW]: |[IP]: [^\n]* hardening-)[^\n]+" faults "${tags}")
  if(NOT rc EQUAL 0 OR faults)
    message(FATAL_ERROR "lintian (exit status ${rc}):\n${tags}\n${err}")
  endif()
  message(STATUS "lintian: no error and no warning")
else()
  message(STATUS "lintian is not installed: the packages were not reviewed")
endif()

# --- the three unpacked together ----------------------------------------------
set(root "${WORK}/root")
foreach(deb IN LISTS debs)
  run(out COMMAND dpkg -x "${deb}" "${root}")
endforeach()
set(usr "${root}/usr")
check_library("${usr}" "${DEB_LIBDIR}" "${MAP}" "${SOURCE}")
if(CALC)
  # No run path: on a system the library is in the loader's own directory;
  # from the unpacked tree the loader is told where it is.
  run(dyn COMMAND objdump -p "${usr}/bin/kestrix-calc")
  if(dyn MATCHES "R(UN)?PATH")
    message(FATAL_ERROR "the packaged kestrix-calc has a run path:\n${dyn}")
  endif()
  set(ENV{LD_LIBRARY_PATH} "${usr}/${DEB_LIBDIR}")
  expect_loads("${usr}/bin/kestrix-calc" "${usr}/${DEB_LIBDIR}")
  run(out COMMAND "${usr}/bin/kestrix-calc" trunc nan)
  if(NOT out MATCHES "bits:  0xfffe:ffffffffffffffff\n  errno: ERANGE\n")
    message(FATAL_ERROR "packaged kestrix-calc trunc nan:\n${out}")
  endif()
  unset(ENV{LD_LIBRARY_PATH})
endif()

# pkg-config under /usr: nothing but the library, since /usr/include and the
# multiarch directory are the system's own; the static link adds what it
# needs. With the prefix moved to the unpacked tree, the flags point there.
set(ENV{PKG_CONFIG_LIBDIR} "${usr}/${DEB_LIBDIR}/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})
unset(ENV{PKG_CONFIG_SYSROOT_DIR})
run(flags COMMAND pkg-config --cflags --libs kestrix-math)
run(static_flags COMMAND pkg-config --static --cflags --libs kestrix-math)
if(NOT flags MATCHES "^ *-lkestrix_math *\n$" OR NOT static_flags MATCHES "^ *-lkestrix_math -lsupc\\+\\+ -lm *\n$")
  message(FATAL_ERROR "pkg-config kestrix-math under /usr:\n ${flags} --static: ${static_flags}")
endif()
set(moved --define-variable=prefix=${usr})
run(cflags COMMAND pkg-config ${moved} --cflags kestrix-math)
run(libs COMMAND pkg-config ${moved} --libs kestrix-math)
separate_arguments(cflags UNIX_COMMAND "${cflags}")
separate_arguments(libs UNIX_COMMAND "${libs}")
set(strict -std=c99 -Wall -Wextra -pedantic-errors -Werror)
set(consumer "${CMAKE_CURRENT_LIST_DIR}/consumer/consumer.c")
run(out COMMAND "${C_COMPILER}" ${strict} ${cflags} "${consumer}" ${libs} "-Wl,-rpath,${usr}/${DEB_LIBDIR}"
    -o "${WORK}/consumer_shared")
expect_loads("${WORK}/consumer_shared" "${usr}/${DEB_LIBDIR}")
set(programs consumer_shared)
if(STATIC)
  # The static library found with the shared one beside it: -static makes
  # the linker take the archive.
  run(static_libs COMMAND pkg-config ${moved} --static --libs kestrix-math)
  separate_arguments(static_libs UNIX_COMMAND "${static_libs}")
  run(out COMMAND "${C_COMPILER}" -static ${strict} ${cflags} "${consumer}" ${static_libs} -o "${WORK}/consumer_static")
  run(dyn COMMAND objdump -p "${WORK}/consumer_static")
  if(dyn MATCHES "NEEDED")
    message(FATAL_ERROR "consumer_static is not static:\n${dyn}")
  endif()
  list(APPEND programs consumer_static)
endif()
foreach(program IN LISTS programs)
  run(out COMMAND "${WORK}/${program}")
  if(NOT out STREQUAL "kestrix-math from C: ok\n")
    message(FATAL_ERROR "${program}: ${out}")
  endif()
endforeach()
