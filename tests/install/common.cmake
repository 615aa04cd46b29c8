# Helpers of the install tests (cmake -P scripts): run a command or fail with
# its output, compare a tree with the files it must hold, check the library
# and kestrix-calc in an installed tree.

# run(<var> COMMAND ...): runs the command, fails the test on a non-zero exit
# status, and leaves its standard output in <var>.
function(run var)
  execute_process(${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " what)
    message(FATAL_ERROR "${what}\nexit status ${rc}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

# expect_files(<root> <relative path>...): the regular files and links under
# root are exactly the ones listed, no more and no fewer.
function(expect_files root)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
  list(SORT found)
  set(wanted ${ARGN})
  list(SORT wanted)
  if(NOT found STREQUAL wanted)
    set(missing ${wanted})
    list(REMOVE_ITEM missing ${found})
    set(extra ${found})
    list(REMOVE_ITEM extra ${wanted})
    message(FATAL_ERROR "files under ${root} differ\n missing: ${missing}\n extra:   ${extra}")
  endif()
endfunction()

# render_page(<var> <page>): the page as man -l renders it, after groff has
# read it without a warning (-ww) or an error.
function(render_page var page)
  run(text COMMAND man -l "${page}")
  execute_process(COMMAND gzip -dc "${page}" COMMAND groff -t -man -Tutf8 -ww -z
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE warnings)
  if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff finds fault with ${page} (exit status ${rc}):\n${warnings}")
  endif()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# entry_points(<var> <map>): the C entry points of the export list.
function(entry_points var map)
  file(STRINGS "${map}" entries REGEX "^ *kestrix_[a-z0-9]+l;")
  list(TRANSFORM entries REPLACE "^ *(kestrix_[a-z0-9]+l);.*" "\\1")
  if(NOT entries)
    message(FATAL_ERROR "no entry point found in ${map}")
  endif()
  set(${var} ${entries} PARENT_SCOPE)
endfunction()

# installed_files(<var> <libdir> <build type> <with calc> <with static> <map>):
# the files an install holds, relative to its prefix; a manual page (or a
# link to its family's page) for every entry point of the export list and
# for kestrix_gammasgnl.
function(installed_files var libdir build_type calc static map)
  string(TOLOWER "${build_type}" config)
  set(files
    include/kestrix/math.h
    include/kestrix/math.hpp
    include/kestrix/math/tr1.hpp
    include/kestrix/math/version.h
    ${libdir}/libkestrix_math.so
    ${libdir}/libkestrix_math.so.1
    ${libdir}/libkestrix_math.so.${VERSION}
    ${libdir}/cmake/kestrix_math/kestrix_math-config.cmake
    ${libdir}/cmake/kestrix_math/kestrix_math-config-version.cmake
    ${libdir}/cmake/kestrix_math/kestrix_math-targets.cmake
    ${libdir}/cmake/kestrix_math/kestrix_math-targets-${config}.cmake
    ${libdir}/pkgconfig/kestrix-math.pc)
  # the documentation, DOCS its files relative to share/doc/kestrix-math
  # separated by "|"
  string(REPLACE "|" ";" docs "${DOCS}")
  if(NOT docs)
    message(FATAL_ERROR "installed_files needs -DDOCS=<the documentation's files>")
  endif()
  list(TRANSFORM docs PREPEND share/doc/kestrix-math/)
  list(APPEND files ${docs})
  if(static)
    list(APPEND files ${libdir}/libkestrix_math.a)
  endif()
  entry_points(names "${map}")
  foreach(name IN LISTS names)
    list(APPEND files share/man/man3/${name}.3.gz)
  endforeach()
  # and for the one inline function of kestrix/math.h
  list(APPEND files share/man/man3/kestrix_gammasgnl.3.gz)
  if(calc)
    list(APPEND files bin/kestrix-calc share/man/man1/kestrix-calc.1.gz)
  endif()
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# check_library(<prefix> <libdir> <map> <source dir>): the SONAME chain
# libkestrix_math.so -> .so.1 -> .so.1.0.0, and the dynamic symbols of the
# installed file exactly those of the export list, all under KESTRIX_MATH_1.0.
function(check_library prefix libdir map source)
  set(lib "${prefix}/${libdir}")
  file(READ_SYMLINK "${lib}/libkestrix_math.so" dev_link)
  file(READ_SYMLINK "${lib}/libkestrix_math.so.1" so_link)
  if(NOT dev_link STREQUAL "libkestrix_math.so.1" OR NOT so_link STREQUAL "libkestrix_math.so.${VERSION}")
    message(FATAL_ERROR "link chain: libkestrix_math.so -> ${dev_link}, libkestrix_math.so.1 -> ${so_link}")
  endif()
  run(dyn COMMAND objdump -p "${lib}/libkestrix_math.so.${VERSION}")
  if(NOT dyn MATCHES "SONAME +libkestrix_math\\.so\\.1\n")
    message(FATAL_ERROR "SONAME of the installed library is not libkestrix_math.so.1:\n${dyn}")
  endif()
  run(out COMMAND "${CMAKE_COMMAND}" "-DLIB=${lib}/libkestrix_math.so.${VERSION}" "-DMAP=${map}"
      -P "${source}/tests/unit/exported_symbols.cmake")
  run(out COMMAND "${CMAKE_COMMAND}" "-DLIB=${lib}/libkestrix_math.so.${VERSION}"
      -P "${source}/tests/unit/library_dependencies.cmake")
endfunction()

# check_calc(<prefix> <libdir>): the installed kestrix-calc runs from the tree
# and its run path finds the library beside it, not one elsewhere.
function(check_calc prefix libdir)
  set(calc "${prefix}/bin/kestrix-calc")
  run(dyn COMMAND objdump -p "${calc}")
  if(NOT dyn MATCHES "R(UN)?PATH +\\$ORIGIN/\\.\\./${libdir}\n")
    message(FATAL_ERROR "kestrix-calc's run path is not \$ORIGIN/../${libdir}:\n${dyn}")
  endif()
  expect_loads("${calc}" "${prefix}/${libdir}")
  run(out COMMAND "${calc}" trunc nan)
  if(NOT out MATCHES "bits:  0xfffe:ffffffffffffffff\n  errno: ERANGE\n")
    message(FATAL_ERROR "installed kestrix-calc trunc nan:\n${out}")
  endif()
endfunction()

# expect_loads(<program> <dir>): the loader resolves libkestrix_math.so.1 of
# the program to the file in dir.
function(expect_loads program dir)
  run(deps COMMAND ldd "${program}")
  file(REAL_PATH "${dir}/libkestrix_math.so.1" wanted)
  if(NOT deps MATCHES "libkestrix_math\\.so\\.1 => ([^ ]+) ")
    message(FATAL_ERROR "${program} does not load libkestrix_math.so.1:\n${deps}")
  endif()
  file(REAL_PATH "${CMAKE_MATCH_1}" got)
  if(NOT got STREQUAL wanted)
    message(FATAL_ERROR "${program} loads ${got}, not ${wanted}")
  endif()
endfunction()
