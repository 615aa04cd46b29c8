# The version is stated once, in include/kestrix/math/version.h; everything
# else takes it from there. This script reads the header itself and checks
# that the others agree.
#   -DPART=docs       the user documentation: every file name, package
#                     dependency, man page footer and printed version it
#                     shows is the header's; NEWS.md has a section for it;
#                     each debian/changelog's first entry is the header's
#                     version (with a Debian revision).
#   -DPART=installed  what an install and the packages say: pkg-config, the
#                     CMake package, the library's file name, kestrix-calc
#                     --version, the installed man pages, the Python
#                     package's __version__ and distribution metadata, the
#                     Debian packages' Version fields.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

file(STRINGS "${SOURCE}/include/kestrix/math/version.h" lines REGEX "^#define KESTRIX_MATH_VERSION_[A-Z]+ [0-9]+$")
foreach(part MAJOR MINOR PATCH)
  if(NOT lines MATCHES "KESTRIX_MATH_VERSION_${part} ([0-9]+)")
    message(FATAL_ERROR "version.h has no KESTRIX_MATH_VERSION_${part}")
  endif()
  set(${part} ${CMAKE_MATCH_1})
endforeach()
set(version "${MAJOR}.${MINOR}.${PATCH}")
set(failures "")

# expect(<what> <stated>): the stated version is the header's.
function(expect what stated)
  if(NOT stated STREQUAL version)
    set(failures "${failures}\n  ${what}: ${stated}" PARENT_SCOPE)
  endif()
endfunction()

if(PART STREQUAL "docs")
  # Statements of the version being documented (history, such as the version
  # that brought a symbol, is left alone): the library's and the packages'
  # file names, "kestrix-math X.Y.Z" (man page footers, kestrix-calc
  # --version), a dependency on exactly this version, the printed version.
  set(v "([0-9]+\\.[0-9]+\\.[0-9]+)")
  # (a package's version may carry its Debian revision: 1.0.0-1)
  set(rev "(-[0-9A-Za-z.+~]+)?")
  set(patterns "\\.so\\.${v}" "_${v}${rev}_[a-z0-9]+\\.deb" "kestrix-math-${v}\\.tar"
               "kestrix-math\\)? ${v}" "\\(= ${v}${rev}\\)" "prints[^\n]*`${v}`" "for ${v}\\)")
  file(GLOB docs "${SOURCE}/*.md" "${SOURCE}/docs/*.md" "${SOURCE}/docs/*.1" "${SOURCE}/python/README.md")
  list(REMOVE_ITEM docs "${SOURCE}/NEWS.md")
  set(seen 0)
  foreach(doc IN LISTS docs)
    file(READ "${doc}" text)
    file(RELATIVE_PATH name "${SOURCE}" "${doc}")
    foreach(p IN LISTS patterns)
      string(REGEX MATCHALL "${p}" found "${text}")
      foreach(f IN LISTS found)
        string(REGEX MATCH "${p}" f "${f}")
        expect("${name}: '${f}'" "${CMAKE_MATCH_1}")
        math(EXPR seen "${seen} + 1")
      endforeach()
    endforeach()
  endforeach()
  if(seen EQUAL 0)
    message(FATAL_ERROR "no statement of the version found in ${docs}")
  endif()
  if(EXISTS "${SOURCE}/NEWS.md")
    file(STRINGS "${SOURCE}/NEWS.md" sections REGEX "^## ")
    if(NOT sections MATCHES "(^|;)## ${MAJOR}\\.${MINOR}\\.${PATCH}( |;|$)")
      set(failures "${failures}\n  NEWS.md: no section '## ${version}' (its sections: ${sections})")
    endif()
  endif()
  foreach(changelog "${SOURCE}/debian/changelog" "${SOURCE}/cmake/debian/changelog")
    if(EXISTS "${changelog}")
      file(STRINGS "${changelog}" entry LIMIT_COUNT 1)
      if(NOT entry MATCHES "^kestrix-math \\(([0-9.]+)(-[0-9A-Za-z.+~]+)?\\) ")
        message(FATAL_ERROR "${changelog}: the first line is not an entry: ${entry}")
      endif()
      file(RELATIVE_PATH name "${SOURCE}" "${changelog}")
      expect("${name}: '${entry}'" "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  message(STATUS "version ${version}: ${seen} statements in the docs")
elseif(PART STREQUAL "installed")
  set(ENV{PKG_CONFIG_LIBDIR} "${PREFIX}/${LIBDIR}/pkgconfig")
  unset(ENV{PKG_CONFIG_PATH})
  run(out COMMAND pkg-config --modversion kestrix-math)
  string(STRIP "${out}" out)
  expect("pkg-config --modversion kestrix-math" "${out}")

  file(STRINGS "${PREFIX}/${LIBDIR}/cmake/kestrix_math/kestrix_math-config-version.cmake" line
       REGEX "^set\\(PACKAGE_VERSION \"")
  string(REGEX REPLACE "^set\\(PACKAGE_VERSION \"([^\"]*)\"\\)$" "\\1" out "${line}")
  expect("the CMake package's PACKAGE_VERSION" "${out}")

  file(GLOB libraries RELATIVE "${PREFIX}/${LIBDIR}" "${PREFIX}/${LIBDIR}/libkestrix_math.so.*.*.*")
  string(REGEX REPLACE "^libkestrix_math\\.so\\." "" out "${libraries}")
  expect("the installed library's file name (${libraries})" "${out}")

  if(CALC)
    run(out COMMAND "${PREFIX}/bin/kestrix-calc" --version)
    string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" stated "${out}")
    expect("kestrix-calc --version: '${out}'" "${stated}")
  endif()

  # The footer of every installed man page: "kestrix-math X.Y.Z".
  file(GLOB_RECURSE pages "${PREFIX}/share/man/*.gz")
  if(NOT pages)
    message(FATAL_ERROR "no man pages under ${PREFIX}/share/man")
  endif()
  foreach(page IN LISTS pages)
    run(text COMMAND gzip -dc "${page}")
    file(RELATIVE_PATH name "${PREFIX}" "${page}")
    if(text MATCHES "^\\.so ")
      continue()  # a link to its family's page
    endif()
    if(NOT text MATCHES "(^|\n)\\.TH [^\n]*\"kestrix-math ([0-9][^\"]*)\"")
      message(FATAL_ERROR "${name} has no .TH line with \"kestrix-math <version>\"")
    endif()
    expect("${name}'s .TH footer" "${CMAKE_MATCH_2}")
  endforeach()

  # The Python package as pip installed it: its __version__ and the version
  # in its distribution metadata.
  run(out COMMAND "${CMAKE_COMMAND}" -E env "PYTHONPATH=${SITE}" PYTHONDONTWRITEBYTECODE=1
      "${PYTHON}" -c "import importlib.metadata, kestrix_math as km\nprint(km.__version__, importlib.metadata.version('kestrix-math'))"
      WORKING_DIRECTORY /)
  string(STRIP "${out}" out)
  string(REPLACE " " ";" out "${out}")
  list(GET out 0 module)
  list(GET out 1 distribution)
  expect("kestrix_math.__version__" "${module}")
  expect("the Python distribution's version" "${distribution}")

  # Every Debian package that cpack made: its Version field, the upstream part
  # before a Debian revision.
  if(DEBS)
    file(GLOB debs "${DEBS}/*.deb")
    if(NOT debs)
      message(FATAL_ERROR "no Debian packages in ${DEBS}")
    endif()
    foreach(deb IN LISTS debs)
      run(out COMMAND dpkg-deb -f "${deb}" Version)
      string(STRIP "${out}" out)
      string(REGEX REPLACE "-[^-]+$" "" upstream "${out}")
      get_filename_component(name "${deb}" NAME)
      expect("${name}: Version ${out}" "${upstream}")
    endforeach()
  endif()
  message(STATUS "version ${version}: pkg-config, CMake, the library, kestrix-calc, the man pages, Python, the packages")
else()
  message(FATAL_ERROR "PART=docs or PART=installed")
endif()

if(failures)
  message(FATAL_ERROR "include/kestrix/math/version.h says ${version}; these do not:${failures}")
endif()
