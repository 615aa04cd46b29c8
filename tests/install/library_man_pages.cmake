# The installed section-3 pages: man(1) finds a page for every entry point
# of the export list, under its own name, and the page names it; every page
# renders through man -l and groff, and passes mandoc's lint, without a
# warning, with the sections of a Linux page in their order;
# what each page says a function returns, reports and reaches is what the
# table of the functions' facts says (RETURN VALUE every case, ERRORS every
# report, ACCURACY the worst case of tests/accuracy/worst_cases.csv), its
# ATTRIBUTES name every function MT-Safe and AS-Safe, its STANDARDS the
# departures from C's Annex F and glibc, every term of the table it uses is
# defined on it, and the program of its EXAMPLES, copied from the rendered
# page, builds against the installed tree and prints what the page shows.
#   -DSOURCE=<source dir>: docs/functions.json and the worst cases
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
include(${SOURCE}/cmake/FunctionsTable.cmake)
read_worst_cases("${SOURCE}/tests/accuracy/worst_cases.csv")

set(mandir "${PREFIX}/share/man")
set(ENV{MANWIDTH} 80)
entry_points(names "${MAP}")

# The table's text as a reader sees it on a page: code spans and escapes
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
  # mandoc reads the page, its date included, without a warning or an error.
  execute_process(COMMAND gzip -dc "${page}" COMMAND mandoc -T lint -W warning
    RESULT_VARIABLE rc OUTPUT_VARIABLE lint ERROR_VARIABLE lint_err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "mandoc -T lint finds fault with ${page}:\n${lint}${lint_err}")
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
  string(REGEX REPLACE "^kestrix_(.*)l$" "\\1" f "${name}")
  if(NOT DEFINED table_index_${f})
    message(FATAL_ERROR "docs/functions.json has no function ${f}")
  endif()
  set(fi ${table_index_${f}})
  set(ci ${table_cases_of_${f}})
  # RETURN VALUE holds the result and every case, "when: value"; ERRORS every
  # report's condition and value; ACCURACY the worst case.
  section(returns "${page}" "RETURN VALUE")
  section(errors "${page}" "ERRORS")
  section(accuracy "${page}" "ACCURACY")
  table_get(result functions ${fi} result)
  plain(result "${result}")
  set(wanted_returns "${name}() returns ${result}.")
  set(wanted_errors)
  if(ci EQUAL fi)
    table_length(n_cases functions ${ci} cases)
    math(EXPR last "${n_cases} - 1")
    foreach(c RANGE ${last})
      table_get(when functions ${ci} cases ${c} when)
      table_get(value functions ${ci} cases ${c} returns)
      table_get(e functions ${ci} cases ${c} errno)
      plain(when "${when}")
      plain(value "${value}")
      if(e STREQUAL "")
        string(APPEND wanted_returns " ${when}: ${value}.")
      else()
        string(APPEND wanted_returns " ${when}: ${value}, with errno set to ${e}.")
        list(APPEND wanted_errors "${when}. errno is set to ${e}@SEMI@ the value returned is ${value}.")
      endif()
    endforeach()
  endif()
  worst_headline(headline ${f})
  if(headline STREQUAL "")
    table_get(headline functions ${fi} accuracy_note)
  endif()
  plain(headline "${headline}")
  string(FIND "${returns}" "${wanted_returns}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the RETURN VALUE of ${page} does not say what docs/functions.json says of ${name}:\n"
                        "wanted: ${wanted_returns}\npage:   ${returns}")
  endif()
  foreach(wanted IN LISTS wanted_errors)
    string(REPLACE "@SEMI@" ";" wanted "${wanted}")
    string(FIND "${errors}" "${wanted}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the ERRORS of ${page} do not say what docs/functions.json says of ${name}:\n"
                          "wanted: ${wanted}\npage:   ${errors}")
    endif()
  endforeach()
  string(FIND "${accuracy}" "${name}() ${headline}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the ACCURACY of ${page} does not give the worst case of ${name}:\n"
                        "wanted: ${name}() ${headline}\npage:   ${accuracy}")
  endif()

  section(attributes "${page}" "ATTRIBUTES")
  if(NOT attributes MATCHES "${name}\\(\\)" OR NOT attributes MATCHES "Thread safety *│ *MT-Safe"
     OR NOT attributes MATCHES "Async-signal safety *│ *AS-Safe")
    message(FATAL_ERROR "the ATTRIBUTES of ${page} do not say that ${name} is MT-Safe and AS-Safe:\n${attributes}")
  endif()
  section(standards "${page}" "STANDARDS")
  if(NOT standards MATCHES "Annex F" OR standards MATCHES "C99 and glibc")
    message(FATAL_ERROR "the STANDARDS of ${page} do not name C's Annex F and glibc:\n${standards}")
  endif()
  # Every term of the table that the page uses is defined where its values begin.
  execute_process(COMMAND gzip -dc "${page}" COMMAND groff -t -man -Tutf8 -rLL=5000n -rHY=0 -P-cbou
    OUTPUT_VARIABLE whole)
  plain(whole "${whole}")
  table_length(n_terms terms)
  math(EXPR last "${n_terms} - 1")
  foreach(k RANGE ${last})
    table_get(term terms ${k} term)
    table_get(means terms ${k} means)
    plain(means "${means}")
    string(FIND "${whole}" "${term}" used)
    string(FIND "${returns}" "${term} ${means}." defined)
    if(NOT used EQUAL -1 AND defined EQUAL -1)
      message(FATAL_ERROR "${page} uses ${term} and does not define it in RETURN VALUE:\n${returns}")
    endif()
  endforeach()
endforeach()
