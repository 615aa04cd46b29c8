# The installed section-3 pages: man(1) finds a page for every entry point
# of the export list, under its own name, and the page names it; every page
# renders through man -l and groff without a warning; and what each page
# says a function returns, reports and reaches is what the README's
# reference table says (the RETURN VALUE, ERRORS and ACCURACY sections
# against the row's result, errno and accuracy cells).
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(mandir "${PREFIX}/share/man")
set(ENV{MANWIDTH} 80)
entry_points(names "${MAP}")

# The README's cell as a reader sees it on a page: code spans and escapes
# gone, minus signs as the hyphen-minus that groff's utf8 device prints,
# spaces collapsed.
function(plain var text)
  string(REPLACE "@SEMI@" ";" text "${text}")
  string(REPLACE "@LB@" "[" text "${text}")
  string(REPLACE "@RB@" "]" text "${text}")
  string(REPLACE "@PIPE@" "|" text "${text}")
  string(REPLACE "\\|" "|" text "${text}")
  string(REPLACE "`" "" text "${text}")
  string(REPLACE "−" "-" text "${text}")
  string(REGEX REPLACE "[ \n]+" " " text "${text}")
  string(STRIP "${text}" text)
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# The section of a page rendered as plain text, one line a paragraph.
function(section var page heading)
  execute_process(COMMAND gzip -dc "${page}"
    COMMAND groff -man -Tutf8 -rLL=5000n -rHY=0 -P-cbou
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
foreach(page IN LISTS page_files)
  render_page(text "${page}")
  foreach(heading IN ITEMS NAME SYNOPSIS DESCRIPTION "RETURN VALUE" ERRORS ACCURACY STANDARDS "SEE ALSO")
    if(NOT text MATCHES "\n${heading}\n")
      message(FATAL_ERROR "man -l ${page} has no ${heading} section:\n${text}")
    endif()
  endforeach()
endforeach()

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
  foreach(pair IN ITEMS "RETURN VALUE=result" "ERRORS=errno" "ACCURACY=accuracy")
    string(REGEX REPLACE "=.*" "" heading "${pair}")
    string(REGEX REPLACE ".*=" "" what "${pair}")
    section(text "${page}" "${heading}")
    string(FIND "${text}" "${name}() ${${what}_${name}}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the ${heading} section of ${page} does not hold the README's ${what} of ${name}:\n"
                          "README: ${${what}_${name}}\npage:   ${text}")
    endif()
  endforeach()
endforeach()
