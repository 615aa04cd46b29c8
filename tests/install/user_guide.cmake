# The guides show what runs, as it runs, against the install tree:
#   - the consumer programs (docs/guide-c.md) and their CMake project and
#     Makefile (INSTALL.md), which the other install tests build, character
#     for character;
#   - every program of docs/examples/ where a document shows it, followed by
#     a ```text block of what it prints: built against the install tree with
#     the flags pkg-config gives, as the README builds it, and strict
#     warnings, and run, it prints exactly that;
#   - every `$ kestrix-calc ...` line of a ```console block: the installed
#     kestrix-calc prints what follows it;
#   - the README names every entry point of the export list, and the
#     reference has a section for each.
#   cmake -DSOURCE=<source tree> -DPREFIX=<install tree> -DLIBDIR=<lib dir>
#         -DMAP=<export list> -DC_COMPILER=... -DCXX_COMPILER=... -DCALC=ON|OFF
#         -DWORK=<scratch dir> -P user_guide.cmake
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
set(docs README.md INSTALL.md docs/guide-c.md docs/reference.md python/README.md)
foreach(doc IN LISTS docs)
  file(READ "${SOURCE}/${doc}" text_${doc})
endforeach()

# shown(<doc> <text>): fails unless the document holds the text at the start of a line.
function(shown doc text what)
  string(FIND "${text_${doc}}" "\n${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${doc} does not show ${what} as it is")
  endif()
endfunction()

foreach(pair IN ITEMS docs/guide-c.md:consumer.c docs/guide-c.md:consumer.cpp
                      INSTALL.md:CMakeLists.txt INSTALL.md:Makefile)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 doc)
  list(GET pair 1 f)
  file(READ "${CMAKE_CURRENT_LIST_DIR}/consumer/${f}" source)
  shown(${doc} "${source}```\n" "tests/install/consumer/${f}")
endforeach()

entry_points(names "${MAP}")
foreach(name IN LISTS names)
  string(FIND "${text_docs/reference.md}" "\n### `${name}(" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "docs/reference.md has no section for ${name}")
  endif()
  string(FIND "${text_README.md}" "`${name}`" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.md does not name ${name}")
  endif()
endforeach()

# The output a document shows after a block that ends at <end>: the next
# ```text block, with nothing but prose between.
function(output_after var doc end)
  string(SUBSTRING "${text_${doc}}" ${end} -1 rest)
  string(FIND "${rest}" "```text\n" open)
  string(SUBSTRING "${rest}" 0 ${open} between)
  if(open EQUAL -1 OR between MATCHES "```")
    message(FATAL_ERROR "${doc} shows no ```text block of output after its example at offset ${end}")
  endif()
  math(EXPR open "${open} + 8")
  string(SUBSTRING "${rest}" ${open} -1 rest)
  string(FIND "${rest}" "```\n" close)
  string(SUBSTRING "${rest}" 0 ${close} out)
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{PKG_CONFIG_LIBDIR} "${PREFIX}/${LIBDIR}/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})
run(cflags COMMAND pkg-config --cflags kestrix-math)
run(libs COMMAND pkg-config --libs kestrix-math)
separate_arguments(cflags UNIX_COMMAND "${cflags}")
separate_arguments(libs UNIX_COMMAND "${libs}")
set(strict -Wall -Wextra -pedantic-errors -Werror ${cflags} "-Wl,-rpath,${PREFIX}/${LIBDIR}")
file(GLOB examples RELATIVE "${SOURCE}/docs/examples" "${SOURCE}/docs/examples/*.c" "${SOURCE}/docs/examples/*.cpp")
if(NOT examples)
  message(FATAL_ERROR "no program in ${SOURCE}/docs/examples")
endif()
foreach(example IN LISTS examples)
  file(READ "${SOURCE}/docs/examples/${example}" source)
  if(example MATCHES "\\.c$")
    set(block "```c\n${source}```\n")
    set(build "${C_COMPILER}" -std=c99)
  else()
    set(block "```cpp\n${source}```\n")
    set(build "${CXX_COMPILER}" -std=c++17)
  endif()
  set(found FALSE)
  foreach(doc IN LISTS docs)
    string(FIND "${text_${doc}}" "${block}" at)
    if(at EQUAL -1)
      continue()
    endif()
    if(NOT found)
      run(out COMMAND ${build} ${strict} "${SOURCE}/docs/examples/${example}" ${libs} -o "${WORK}/${example}.run")
      run(printed COMMAND "${WORK}/${example}.run")
      set(found TRUE)
    endif()
    string(LENGTH "${block}" n)
    math(EXPR end "${at} + ${n}")
    output_after(expected ${doc} ${end})
    if(NOT printed STREQUAL expected)
      message(FATAL_ERROR "docs/examples/${example} prints\n${printed}\nbut ${doc} shows\n${expected}")
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "no document shows docs/examples/${example} as it is")
  endif()
endforeach()

# The calculator's sessions.
foreach(doc IN LISTS docs)
  string(REGEX MATCHALL "```console\n\\$ kestrix-calc [^\n]*\n[^`]*```" sessions "${text_${doc}}")
  foreach(session IN LISTS sessions)
    if(NOT CALC)
      message(FATAL_ERROR "${doc} shows kestrix-calc, which this build leaves out")
    endif()
    string(REGEX MATCH "^```console\n\\$ kestrix-calc ([^\n]*)\n([^`]*)```$" _ "${session}")
    set(expected "${CMAKE_MATCH_2}")
    separate_arguments(args UNIX_COMMAND "${CMAKE_MATCH_1}")
    run(printed COMMAND "${PREFIX}/bin/kestrix-calc" ${args})
    if(NOT printed STREQUAL expected)
      message(FATAL_ERROR "kestrix-calc ${CMAKE_MATCH_1} prints\n${printed}\nbut ${doc} shows\n${expected}")
    endif()
  endforeach()
endforeach()
