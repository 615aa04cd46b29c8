# The installed section-3 pages: man(1) finds a page for every entry point
# of the export list, under its own name, and the page names it; every page
# renders through man -l and groff without a warning, with the sections of a
# Linux page in their order; what each page says a function returns,
# reports and reaches is what the README's reference table says (the RETURN
# VALUE, ERRORS and ACCURACY sections against the row's result, errno and
# accuracy cells), its ATTRIBUTES name every function MT-Safe, and the
# program of its EXAMPLES, copied from the rendered page, builds against the
# installed tree and prints what the page shows.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(mandir "${PREFIX}/share/man")
set(ENV{MANWIDTH} 80)
entry_points(names "${MAP}")

# The README's cell as a reader sees it on a page: code spans and escapes
# gone, minus signs as the hyphen-minus that groff's utf8 device prints,
# spaces collapsed, an entry point's name as a reference, name().
function(plain var text)
  string(REPLACE "@SEMI@" ";" text "${text}")
  string(REPLACE "@LB@" "[" text "${text}")
  string(REPLACE "@RB@" "]" text "${text}")
  string(REPLACE "@PIPE@" "|" text "${text}")
  string(REPLACE "\\|" "|" text "${text}")
  string(REGEX REPLACE "`(kestrix_[a-z0-9]+l)`" "\\1()" text "${text}")
  string(REPLACE "`" "" text "${text}")
  string(REPLACE "−" "-" text "${text}")
  string(REGEX REPLACE "[ \n]+" " " text "${text}")
  string(STRIP "${text}" text)
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# The section of a page rendered as plain text, one line a paragraph.
function(section var page heading)
  execute_process(COMMAND gzip -dc "${page}"
    COMMAND groff -t -man -Tutf8 -rLL=5000n -rHY=0 -P-cbou
    RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "groff of ${page}: ${err}")
  endif()
  if(NOT text MATCHES "\n${heading}\n(.*)")
    message(FATAL_ERROR "${page} has no ${heading} section")
  endif()
  set(text "${CMAKE_MATCH_1}")
  string(REGEX MATCH "\n[A-Z][A-Z ]+\n" next "${text}")  # the next heading
  if(next)
    string(FIND "${text}" "${next}" at)
    string(SUBSTRING "${text}" 0 ${at} text)
  endif()
  plain(text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# Every page, each once: renders cleanly.
file(GLOB pages LIST_DIRECTORIES false "${mandir}/man3/*.3.gz")
set(page_files)
foreach(page IN LISTS pages)
  if(NOT IS_SYMLINK "${page}")
    list(APPEND page_files "${page}")
  endif()
endforeach()
if(NOT page_files)
  message(FATAL_ERROR "no manual page under ${mandir}/man3")
endif()
set(ENV{MANWIDTH} 200)  # no line of a program wrapped
foreach(page IN LISTS page_files)
  render_page(text "${page}")
  string(REGEX MATCHALL "\n[A-Z][A-Z ]+\n" headings "${text}")
  string(REPLACE "\n" "" headings "${headings}")
  set(wanted NAME LIBRARY SYNOPSIS DESCRIPTION "RETURN VALUE" ERRORS ATTRIBUTES STANDARDS ACCURACY EXAMPLES "SEE ALSO")
  list(REMOVE_ITEM headings NOTES)  # optional, before EXAMPLES
  if(NOT headings STREQUAL wanted)
    message(FATAL_ERROR "the sections of ${page} are ${headings}, not ${wanted}")
  endif()
  if(NOT text MATCHES "\nLIBRARY\n +kestrix-math library \\(libkestrix_math, -lkestrix_math\\)\n")
    message(FATAL_ERROR "${page}: no LIBRARY line naming -lkestrix_math:\n${text}")
  endif()
  section(see "${page}" "SEE ALSO")
  if(NOT see MATCHES "kestrix-calc\\(1\\), math_error\\(7\\) kestrix-math " OR see MATCHES "/")
    message(FATAL_ERROR "${page}: SEE ALSO is not a list of pages ending with kestrix-calc(1) and math_error(7): ${see}")
  endif()

  # The example: the program and its output as the page shows them.
  if(NOT text MATCHES "\nEXAMPLES\n[^\n]* prints:\n\n(.*)\n\n +Build it with [^\n]*\n\n(.*)\n\nSEE ALSO\n")
    message(FATAL_ERROR "${page}: no program and output in EXAMPLES:\n${text}")
  endif()
  set(shown "${CMAKE_MATCH_1}\n")
  set(program "${CMAKE_MATCH_2}\n")
  string(REGEX REPLACE "(^|\n)           " "\\1" shown "${shown}")
  string(REGEX REPLACE "(^|\n)           " "\\1" program "${program}")
  get_filename_component(stem "${page}" NAME_WE)
  file(WRITE "${WORK}/${stem}.c" "${program}")
  # (with the build's flags: an instrumented library needs an instrumented program)
  separate_arguments(flags UNIX_COMMAND "${C_FLAGS}")
  run(out COMMAND "${C_COMPILER}" ${flags} -std=c99 -Wall -Wextra -pedantic-errors -Werror -I "${PREFIX}/include"
      "${WORK}/${stem}.c" -o "${WORK}/${stem}" -L "${PREFIX}/${LIBDIR}" -lkestrix_math -lm)
  set(ENV{LD_LIBRARY_PATH} "${PREFIX}/${LIBDIR}")
  run(printed COMMAND "${WORK}/${stem}")
  unset(ENV{LD_LIBRARY_PATH})
  if(NOT printed STREQUAL shown)
    message(FATAL_ERROR "the example of ${page} prints\n${printed}\nbut the page shows\n${shown}")
  endif()
endforeach()
set(ENV{MANWIDTH} 80)

# The rows of the README's reference table, by entry point. The lines travel through a
# CMake list, so ";" and the square brackets of intervals (which a list
# would not split inside) are held as placeholders until plain().
file(READ "${GUIDE}" guide)
string(REPLACE ";" "@SEMI@" guide "${guide}")
string(REPLACE "[" "@LB@" guide "${guide}")
string(REPLACE "]" "@RB@" guide "${guide}")
string(REPLACE "\\|" "@PIPE@" guide "${guide}")
string(REPLACE "\n" ";" lines "${guide}")
set(in_reference FALSE)
foreach(row IN LISTS lines)
  if(row MATCHES "^## ")
    string(COMPARE EQUAL "${row}" "## Reference" in_reference)
  endif()
  if(NOT in_reference OR NOT row MATCHES "^\\| `kestrix_")
    continue()
  endif()
  if(NOT row MATCHES "^\\| `(kestrix_[a-z0-9]+l)` \\| [^|]* \\| ([^|]*) \\| ([^|]*) \\| ([^|]*) \\|$")
    message(FATAL_ERROR "a reference row of ${GUIDE} has not five cells: ${row}")
  endif()
  set(name ${CMAKE_MATCH_1})
  plain(result_${name} "${CMAKE_MATCH_2}")
  plain(errno_${name} "${CMAKE_MATCH_3}")
  plain(accuracy_${name} "${CMAKE_MATCH_4}")
endforeach()

# Each entry point by its own name: the page man(1) finds names it, and its
# sections hold the README's cells for it.
foreach(name IN LISTS names)
  execute_process(COMMAND man -M "${mandir}" -w ${name} RESULT_VARIABLE rc OUTPUT_VARIABLE page ERROR_VARIABLE err)
  string(STRIP "${page}" page)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${page}")
    message(FATAL_ERROR "man -M ${mandir} ${name} finds no page: ${err}")
  endif()
  run(text COMMAND man -M "${mandir}" ${name})
  if(NOT text MATCHES "NAME\n +([^\n]*\n)+SYNOPSIS" OR NOT CMAKE_MATCH_0 MATCHES "[ ,]${name}[ ,]")
    message(FATAL_ERROR "the page man finds for ${name} does not name it:\n${text}")
  endif()
  if(NOT DEFINED errno_${name})
    message(FATAL_ERROR "${GUIDE} has no reference row for ${name}")
  endif()
  # RETURN VALUE and ACCURACY hold the cells; ERRORS each clause of the
  # errno cell, a report as the sentence of its condition and value.
  section(text "${page}" "RETURN VALUE")
  set(wanted "${name}() returns ${result_${name}}.")
  section(accuracy "${page}" "ACCURACY")
  set(wanted_accuracy "${name}() ${accuracy_${name}}")
  section(errors "${page}" "ERRORS")
  string(REPLACE ";" "@SEMI@" clauses "${errno_${name}}")
  string(REPLACE ". " ";" clauses "${clauses}")
  set(wanted_errors "")
  foreach(clause IN LISTS clauses)
    string(REPLACE "@SEMI@" ";" clause "${clause}")
    if(clause MATCHES "^(EDOM|ERANGE), ([^:]+): (.*)$")
      set(kind "A range error")
      if(CMAKE_MATCH_1 STREQUAL "EDOM")
        set(kind "A domain error")
      endif()
      set(clause "${kind} occurs for ${CMAKE_MATCH_3}: errno is set to ${CMAKE_MATCH_1}, and ${CMAKE_MATCH_2} is returned")
    elseif(clause STREQUAL "none")
      set(clause "The function never writes errno")
    endif()
    string(APPEND wanted_errors " ${clause}.")
  endforeach()
  set(wanted_errors "${name}()${wanted_errors}")
  foreach(check IN ITEMS "text=wanted=RETURN VALUE" "accuracy=wanted_accuracy=ACCURACY" "errors=wanted_errors=ERRORS")
    string(REGEX MATCH "^([^=]*)=([^=]*)=(.*)$" _ "${check}")
    set(got "${${CMAKE_MATCH_1}}")
    set(want "${${CMAKE_MATCH_2}}")
    set(heading "${CMAKE_MATCH_3}")
    string(FIND "${got}" "${want}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the ${heading} section of ${page} does not say what the README says of ${name}:\n"
                          "wanted: ${want}\npage:   ${got}")
    endif()
  endforeach()

  section(attributes "${page}" "ATTRIBUTES")
  if(NOT attributes MATCHES "${name}\\(\\)" OR NOT attributes MATCHES "Thread safety *│ *MT-Safe")
    message(FATAL_ERROR "the ATTRIBUTES of ${page} do not say that ${name} is MT-Safe:\n${attributes}")
  endif()
endforeach()
