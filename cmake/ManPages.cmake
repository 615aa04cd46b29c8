# Writes the section-3 manual pages, one page per family of entry points, in
# the form of man-pages(7), from the sources that state what each function
# does, so that a page cannot tell a different story from them:
#   docs/man/<family>.roff   the family's names, summary and DESCRIPTION (and
#                            optional NOTES), in roff; its first comment lines
#                            name the functions ("functions: erf erfc"), the
#                            summary and the platform's pages for SEE ALSO
#   docs/man/<family>.c      EXAMPLES: a program, and in <family>.out what it
#                            prints (the install tests build and run it)
#   include/kestrix/math.h   SYNOPSIS, from the declarations
#   docs/functions.json      RETURN VALUE (every case), ERRORS (every report),
#                            STANDARDS (the departures from C's Annex F and
#                            glibc, with their examples), the terms the page
#                            uses, and the paragraphs shared between pages
#   ACCURACY                 the worst error per range of each function, from
#                            tests/accuracy/worst_cases.csv (hunted worst cases)
#
# The page of a family is named after its first function
# (man3/kestrix_erfl.3.gz); the others are symbolic links to it. The date
# of the pages is SOURCE_DATE_EPOCH's when it is set (Debian's builds set
# it from the changelog), else the last date the pages' form changed; both
# are written as YYYY-MM-DD, which mandoc and man both read.
#   cmake -DSOURCE=<source dir> -DOUT=<dir> -DGZIP=<gzip> -DACCURACY=<file>
#         -DVERSION=<x.y.z> -P cmake/ManPages.cmake
cmake_minimum_required(VERSION 3.25)
foreach(v IN ITEMS SOURCE OUT GZIP ACCURACY VERSION)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "ManPages.cmake needs -D${v}=...")
  endif()
endforeach()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP page_date "%Y-%m-%d" UTC)  # (CMake reads SOURCE_DATE_EPOCH itself)
else()
  set(page_date "2026-12-21")
endif()

# A character outside ASCII as groff's Unicode escape: "∞" is \[u221E].
function(utf8_to_roff var run)
  string(HEX "${run}" hex)
  string(LENGTH "${hex}" n)
  set(out "")
  set(i 0)
  while(i LESS n)
    string(SUBSTRING "${hex}" ${i} 2 byte)
    math(EXPR byte "0x${byte}")
    if(byte GREATER_EQUAL 240)
      math(EXPR cp "${byte} & 7")
      set(more 3)
    elseif(byte GREATER_EQUAL 224)
      math(EXPR cp "${byte} & 15")
      set(more 2)
    elseif(byte GREATER_EQUAL 192)
      math(EXPR cp "${byte} & 31")
      set(more 1)
    else()
      message(FATAL_ERROR "not a character of UTF-8 text: '${run}'")
    endif()
    foreach(k RANGE 1 ${more})
      math(EXPR i "${i} + 2")
      string(SUBSTRING "${hex}" ${i} 2 byte)
      math(EXPR cp "(${cp} << 6) | (0x${byte} & 63)")
    endforeach()
    math(EXPR i "${i} + 2")
    math(EXPR cp "${cp}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${cp}" 2 -1 cp)
    string(TOUPPER "${cp}" cp)
    while(cp MATCHES "^.?.?.?$")
      string(PREPEND cp "0")
    endwhile()
    string(APPEND out "\\[u${cp}]")
  endwhile()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

# Text of the Markdown sources into roff: code spans bold, minus signs (the
# table's − and -) as \-, which groff's utf8 device prints as the
# hyphen-minus that can be pasted into a program, "^" and "~" as the plain
# glyphs, and every other character outside ASCII as its Unicode escape.
function(md_to_roff var text)
  string(REPLACE "@LB@" "[" text "${text}")
  string(REPLACE "@RB@" "]" text "${text}")
  string(REPLACE "\\|" "|" text "${text}")
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REPLACE "−" "\\-" text "${text}")
  string(REPLACE "^" "\\(ha" text "${text}")
  string(REPLACE "~" "\\(ti" text "${text}")
  string(REGEX REPLACE "`(kestrix_[a-z0-9]+l)`" "\\\\fB\\1\\\\fP()" text "${text}")
  string(REGEX REPLACE "`([^`]*)`" "\\\\fB\\1\\\\fP" text "${text}")
  # One run at a time until none is left: a run replaced everywhere may have
  # been part of a longer one, whose rest the next round finds.
  while(text MATCHES "[^ -~]+")
    utf8_to_roff(escaped "${CMAKE_MATCH_0}")
    string(REPLACE "${CMAKE_MATCH_0}" "${escaped}" text "${text}")
  endwhile()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/FunctionsTable.cmake)
table_length(n departures)
set(departure_count ${n})

# --- math.h: the declarations ------------------------------------------------
# The entry points, and the static inline functions the header defines
# (kestrix_gammasgnl), which have no checked C++ form.
file(READ "${SOURCE}/include/kestrix/math.h" header)
# (the match stops before the ";", which would split the list)
string(REGEX MATCHALL "\n(static inline )?(long double|long long|long) kestrix_[a-z0-9]+l\\([^)]*\\)" declarations "${header}")
foreach(d IN LISTS declarations)
  string(REGEX MATCH "\n(static inline )?(long double|long long|long) kestrix_([a-z0-9]+)l\\(([^)]*)\\)" _ "${d}")
  set(decl_inline_${CMAKE_MATCH_3} "${CMAKE_MATCH_1}")
  set(decl_type_${CMAKE_MATCH_3} "${CMAKE_MATCH_2}")
  string(REPLACE ", " ";" params "${CMAKE_MATCH_4}")
  set(decl_params_${CMAKE_MATCH_3} "${params}")
endforeach()

# Program text as roff: backslashes and minus signs escaped, no line read as
# a request.
function(code_to_roff var text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# --- accuracy per range --------------------------------------------------------
set(accuracy_what "the worst errors found by a directed search")
get_filename_component(accuracy_name "${ACCURACY}" NAME)
read_worst_cases("${ACCURACY}")

# --- the pages -----------------------------------------------------------------
# The kinds of report, as ERRORS names them (math_error(7)'s words).
set(kind_domain "Domain error")
set(kind_pole "Pole error")
set(kind_overflow "Range error, overflow")
set(kind_underflow "Range error, underflow to zero")
set(kind_subnormal "Range error, subnormal result")
set(kind_rounding "Range error, a result outside the return type")
file(GLOB families "${SOURCE}/docs/man/*.roff")
list(SORT families)
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(covered)
foreach(family_file IN LISTS families)
  file(READ "${family_file}" body)
  foreach(key IN ITEMS functions summary "see also")
    if(NOT body MATCHES "(^|\n)\\.\\\\\" ${key}: ([^\n]*)\n")
      message(FATAL_ERROR "${family_file} has no '.\\\" ${key}:' line")
    endif()
    string(REPLACE " " "_" k "${key}")
    set(meta_${k} "${CMAKE_MATCH_2}")
  endforeach()
  string(REGEX REPLACE "(^|\n)\\.\\\\\"[^\n]*" "" body "${body}")
  string(REGEX REPLACE "^\n+" "" body "${body}")
  # DESCRIPTION, then an optional NOTES section that goes after STANDARDS.
  set(notes "")
  string(FIND "${body}" "\n.SH NOTES\n" at)
  if(NOT at EQUAL -1)
    string(SUBSTRING "${body}" ${at} -1 notes)
    string(SUBSTRING "${body}" 0 ${at} body)
    string(REGEX REPLACE "^\n" "" notes "${notes}")
    string(APPEND body "\n")
  endif()
  if(NOT body MATCHES "^\\.SH DESCRIPTION\n")
    message(FATAL_ERROR "${family_file} does not begin with .SH DESCRIPTION after its header lines")
  endif()
  string(REPLACE " " ";" fns "${meta_functions}")
  list(GET fns 0 first)
  set(page "kestrix_${first}l")
  string(TOUPPER "${page}" title)

  set(names)
  set(synopsis)
  set(cxx)
  set(returns)
  set(errors)
  set(accuracy)
  set(standards)
  set(c_names)
  set(interfaces)
  foreach(f IN LISTS fns)
    if(NOT DEFINED table_index_${f})
      message(FATAL_ERROR "${family_file} names ${f}, which docs/functions.json does not have")
    endif()
    if(NOT DEFINED decl_type_${f})
      message(FATAL_ERROR "${family_file} names ${f}, which kestrix/math.h does not declare")
    endif()
    if(f IN_LIST covered)
      message(FATAL_ERROR "${f} belongs to two families")
    endif()
    list(APPEND covered ${f})
    list(APPEND names "kestrix_${f}l")
    if(NOT decl_inline_${f})
      list(APPEND c_names "${f}l")
    endif()
    list(APPEND interfaces "\\fBkestrix_${f}l\\fP()")

    # SYNOPSIS: "long double kestrix_hypotl(long double x, long double y);"
    set(args "")
    set(sep "")
    foreach(p IN LISTS decl_params_${f})
      string(REGEX MATCH "^(.*) ([a-z]+)$" _ "${p}")
      string(APPEND args "${sep}${CMAKE_MATCH_1} \" ${CMAKE_MATCH_2} \"")
      set(sep ", ")
    endforeach()
    string(APPEND synopsis ".BI \"${decl_inline_${f}}${decl_type_${f}} kestrix_${f}l(${args});\"\n")
    string(APPEND cxx ".BI \"${decl_type_${f}} kestrix::${f}(${args}) noexcept;\"\n")
    if(NOT decl_inline_${f})
      string(APPEND cxx ".BI \"kestrix::result<${decl_type_${f}}> kestrix::checked::${f}(${args}) noexcept;\"\n")
    endif()

    # RETURN VALUE: what the function computes, then every case with its
    # value and report; ERRORS: the cases that report, by kind.
    set(fi ${table_index_${f}})
    set(ci ${table_cases_of_${f}})
    table_get(result functions ${fi} result)
    md_to_roff(result "${result}")
    string(APPEND returns ".PP\n.BR kestrix_${f}l ()\nreturns ${result}.\n")
    if(NOT ci EQUAL fi)
      table_get(other functions ${ci} name)
      string(APPEND returns "Its special values and reports are those of\n.BR kestrix_${other}l ().\n")
      string(APPEND errors ".TP\n.BR kestrix_${f}l ()\nreports as\n.BR kestrix_${other}l ().\n")
    else()
      string(APPEND returns ".RS\n")
      set(errors_of_f "")
      set(sep_errors "")
      table_length(n_cases functions ${ci} cases)
      math(EXPR last "${n_cases} - 1")
      foreach(c RANGE ${last})
        table_get(when functions ${ci} cases ${c} when)
        table_get(value functions ${ci} cases ${c} returns)
        table_get(e functions ${ci} cases ${c} errno)
        md_to_roff(when "${when}")
        md_to_roff(value "${value}")
        string(APPEND returns ".TP\n\\&${when}:\n${value}")
        if(e STREQUAL "")
          string(APPEND returns ".\n")
        else()
          table_get(kind functions ${ci} cases ${c} kind)
          set(kind_text "${kind_${kind}}")
          string(APPEND returns ", with\n.I errno\nset to\n.BR ${e} .\n")
          string(APPEND errors_of_f "${sep_errors}${kind_text}: ${when}.\n.I errno\nis set to\n.BR ${e} ;\nthe value returned is ${value}.\n")
          set(sep_errors ".br\n")
        endif()
      endforeach()
      string(APPEND returns ".RE\n")
      table_has(has_never functions ${fi} never)
      if(has_never)
        table_get(never functions ${fi} never)
        md_to_roff(never "${never}")
        string(APPEND returns ".PP\n.BR kestrix_${f}l ()\nnever ${never}.\n")
      endif()
      # A function without a report says so.
      if(errors_of_f STREQUAL "")
        set(errors_of_f "Never writes\n.IR errno .\n")
      endif()
      string(APPEND errors ".TP\n.BR kestrix_${f}l ()\n${errors_of_f}")
    endif()

    accuracy_headline(headline ${f} ${fi})
    if(headline STREQUAL "")
      message(FATAL_ERROR "${accuracy_name} has no row of ${f}")
    endif()
    md_to_roff(text "${headline}")
    if(headline MATCHES "^exact")
      string(APPEND text ", checked bit for bit against an exact reference")
    endif()
    string(APPEND accuracy ".TP\n.BR kestrix_${f}l ()\n\\&${text}.\n")
    # An exact function's ranges are all zeros: its headline says it.
    if(NOT headline MATCHES "^exact")
      string(APPEND accuracy "Per range, in ulps, kestrix-math beside the platform's\n.BR ${f}l ():\n.RS\n.PD 0\n")
      math(EXPR last "${acc_count_${f}} - 1")
      foreach(i RANGE ${last})
        md_to_roff(range "${acc_${f}_${i}_range}")
        set(k "${acc_${f}_${i}_kestrix}")
        set(l "${acc_${f}_${i}_libm}")
        if(k STREQUAL "")
          continue()  # a range measured for libm alone
        endif()
        string(APPEND accuracy ".TP 4\n\\(bu\n\\&${range}: ${k}")
        if(NOT l STREQUAL "")
          string(APPEND accuracy " (libm ${l})")
        endif()
        string(APPEND accuracy "\n")
      endforeach()
      string(APPEND accuracy ".PD\n.RE\n")
    endif()
  endforeach()

  # STANDARDS: the departures that name a function of this family, with
  # their examples.
  math(EXPR last "${departure_count} - 1")
  foreach(d RANGE ${last})
    table_get(on departures ${d} functions)
    string(JSON n_on LENGTH "${on}")
    math(EXPR last_on "${n_on} - 1")
    set(mine FALSE)
    foreach(k RANGE ${last_on})
      string(JSON g GET "${on}" ${k})
      if(g IN_LIST fns)
        set(mine TRUE)
      endif()
    endforeach()
    if(NOT mine)
      continue()
    endif()
    table_get(what departures ${d} case)
    table_get(ours departures ${d} kestrix)
    table_get(theirs departures ${d} c)
    md_to_roff(what "${what}")
    md_to_roff(ours "${ours}")
    md_to_roff(theirs "${theirs}")
    string(APPEND standards ".PP\n\\&\\fI${what}\\fP\n.RS\nkestrix-math: ${ours}.\n.br\nC's Annex F and glibc: ${theirs}.\n")
    table_length(n_examples departures ${d} examples)
    if(n_examples GREATER 0)
      set(examples "")
      set(sep "")
      math(EXPR last_example "${n_examples} - 1")
      foreach(k RANGE ${last_example})
        table_get(example departures ${d} examples ${k})
        string(APPEND examples "${sep}`${example}`")
        set(sep "; ")
      endforeach()
      md_to_roff(examples "${examples}")
      string(APPEND standards ".br\nFor example: ${examples}.\n")
    endif()
    string(APPEND standards ".RE\n")
  endforeach()

  # Paragraphs shared between pages: appended to their section on the pages
  # of the functions they name ("*": every page).
  foreach(section IN ITEMS RETURN_VALUE ERRORS ATTRIBUTES STANDARDS NOTES)
    set(shared_${section} "")
  endforeach()
  table_length(n_shared man_paragraphs)
  if(n_shared GREATER 0)
    math(EXPR last "${n_shared} - 1")
    foreach(k RANGE ${last})
      table_get(section man_paragraphs ${k} section)
      table_get(on man_paragraphs ${k} functions)
      table_get(paragraph man_paragraphs ${k} text)
      string(REPLACE " " "_" section "${section}")
      if(NOT DEFINED shared_${section})
        message(FATAL_ERROR "docs/functions.json: man_paragraphs ${k} is for a section the pages do not carry: ${section}")
      endif()
      set(mine FALSE)
      string(JSON n_on LENGTH "${on}")
      math(EXPR last_on "${n_on} - 1")
      foreach(j RANGE ${last_on})
        string(JSON g GET "${on}" ${j})
        if(g STREQUAL "*" OR g IN_LIST fns)
          set(mine TRUE)
        endif()
      endforeach()
      if(mine)
        md_to_roff(paragraph "${paragraph}")
        string(APPEND shared_${section} ".PP\n${paragraph}\n")
      endif()
    endforeach()
  endif()
  if(NOT shared_NOTES STREQUAL "")
    if(notes STREQUAL "")
      string(REGEX REPLACE "^\\.PP\n" "" shared_NOTES "${shared_NOTES}")  # (no paragraph break after a heading)
      set(notes ".SH NOTES\n")
    endif()
    string(APPEND notes "${shared_NOTES}")
  endif()

  # EXAMPLES: the family's program and what it prints.
  get_filename_component(family_name "${family_file}" NAME_WE)
  set(example_file "${SOURCE}/docs/man/${family_name}.c")
  if(NOT EXISTS "${example_file}" OR NOT EXISTS "${SOURCE}/docs/man/${family_name}.out")
    message(FATAL_ERROR "docs/man/${family_name}.c and .out, the example of the page, are missing")
  endif()
  file(READ "${example_file}" program)
  file(READ "${SOURCE}/docs/man/${family_name}.out" program_output)
  code_to_roff(program "${program}")
  code_to_roff(program_output "${program_output}")

  list(JOIN names ", " name_line)
  list(TRANSFORM c_names PREPEND ".BR ")
  list(TRANSFORM c_names APPEND " ()")
  list(JOIN c_names ",\n" c_list)
  list(JOIN interfaces ",\n" interface_list)
  # SEE ALSO: the platform's pages of the family, the other families' pages,
  # the calculator and math_error(7).
  string(REPLACE ", " ";" see "${meta_see_also}")
  foreach(other IN LISTS families)
    file(STRINGS "${other}" other_functions REGEX "^\\.\\\\\" functions: ")
    string(REGEX REPLACE "^\\.\\\\\" functions: ([a-z0-9]+).*" "kestrix_\\1l(3)" other_page "${other_functions}")
    if(NOT other_page STREQUAL "${page}(3)")
      list(APPEND see "${other_page}")
    endif()
  endforeach()
  list(APPEND see "kestrix-calc(1)" "math_error(7)")
  set(see_roff "")
  list(LENGTH see n_see)
  set(i 0)
  foreach(s IN LISTS see)
    math(EXPR i "${i} + 1")
    set(comma ",")
    if(i EQUAL n_see)
      set(comma "")
    endif()
    string(REGEX REPLACE "^(.*)\\(([0-9])\\)$" ".BR \\1 (\\2)${comma}\n" s "${s}")
    string(REPLACE "-" "\\-" s "${s}")
    string(APPEND see_roff "${s}")
  endforeach()

  get_filename_component(family_file_name "${family_file}" NAME)
  # The first line asks man(1) to run tbl for the ATTRIBUTES table.
  set(text "'\\\" t\n")
  string(APPEND text ".\\\" Made by cmake/ManPages.cmake from docs/man/${family_name}.roff, .c and .out, docs/functions.json,\n")
  string(APPEND text ".\\\" include/kestrix/math.h and ${accuracy_name}: edit those, not this page.\n")
  string(APPEND text ".TH ${title} 3 \"${page_date}\" \"kestrix-math ${VERSION}\" \"kestrix-math Library Functions\"\n")
  string(APPEND text ".SH NAME\n${name_line} \\- ${meta_summary}\n")
  string(APPEND text ".SH LIBRARY\nkestrix-math library\n.RI ( libkestrix_math ,\\~ \\-lkestrix_math )\n")
  string(APPEND text ".SH SYNOPSIS\n.nf\n.B #include <kestrix/math.h>\n.PP\n${synopsis}.fi\n")
  string(APPEND text ".PP\nFrom C++17:\n.PP\n.nf\n.B #include <kestrix/math.hpp>\n.PP\n${cxx}.fi\n")
  string(APPEND text "${body}")
  string(APPEND text ".PP\nIn C++, the functions of\n.I kestrix/math.hpp\ncall the same entry points:\n"
    "the plain forms report through\n.I errno\nas in C; a checked form returns the value in\n.I value\n"
    "and the report in\n.I report\n(a\n.BR std::errc :\n.B std::errc{}\nfor none,\n"
    ".B argument_out_of_domain\nfor\n.BR EDOM ,\n.B result_out_of_range\nfor\n.BR ERANGE )\n"
    "and leaves the caller's\n.I errno\nas it was.\n")
  string(APPEND text ".SH RETURN VALUE\n@TERMS@${returns}${shared_RETURN_VALUE}")
  string(APPEND text ".SH ERRORS\nErrors never abort, print or throw: a report stores\n.B EDOM\nor\n.B ERANGE\n"
    "in the calling thread's\n.I errno\nand the function returns the value named below.\n"
    "A call that reports nothing leaves\n.I errno\nas it was.\n"
    "The floating-point exception flags are not part of the interface; see\n.BR math_error (7)\n"
    "for how a caller tests\n.IR errno .\n${errors}${shared_ERRORS}")
  string(APPEND text ".SH ATTRIBUTES\nFor an explanation of the terms used in this section, see\n.BR attributes (7).\n"
    ".TS\nallbox;\nlbx lb lb\nl l l.\nInterface\tAttribute\tValue\nT{\n.na\n.nh\n${interface_list}\nT}\tThread safety\tMT-Safe\n"
    "\\^\tAsync-signal safety\tAS-Safe\n.TE\n.sp\n"
    "Each function is a pure computation on its arguments; its only side effect is the calling thread's\n"
    ".IR errno .\n"
    "It takes no lock, allocates nothing and keeps no state of its own.\n"
    "The coefficient tables are function-local statics, each behind the C++ runtime's guard for a\n"
    "first use; the library builds every one of them while it loads, before a call can reach it.\n"
    "A call therefore only reads a guard's \"built\" flag and never enters the runtime's guard\n"
    "acquisition, whose lock is not async-signal-safe: the functions may be called from a signal\n"
    "handler.\n"
    "Such a handler that must keep the interrupted code's\n.I errno\nsaves and restores it, as it\n"
    "would around any function that sets\n.IR errno .\n${shared_ATTRIBUTES}")
  string(APPEND text ".SH STANDARDS\nC99 and POSIX.1-2001 specify\n${c_list}\n"
    "(with their double and float forms), and Annex F of the C standard (IEC 60559\n"
    "floating-point arithmetic) their special values; kestrix-math offers the long-double\n"
    "functions under the prefix\n.BR kestrix_ .\n")
  list(LENGTH c_names n_c)
  list(LENGTH names n_names)
  if(NOT n_c EQUAL n_names)
    string(APPEND text "The functions not named here have no counterpart in C.\n")
  endif()
  if("${standards}" STREQUAL "")
    string(APPEND text "For these functions it follows C's Annex F.\n")
  else()
    string(APPEND text "It departs from C's Annex F and glibc as follows, deliberately and stably across 1.x.\n"
      "The examples are calls of the entry point, and of glibc's function of the same C name,\n"
      "with arguments and values written as\n.BR kestrix\\-calc (1)\n"
      "reads them (\\fBmax\\fP for \\fBLDBL_MAX\\fP, \\fBmin\\fP for \\fBLDBL_MIN\\fP,\n"
      "\\fBdenorm_min\\fP for \\fBLDBL_TRUE_MIN\\fP, a raw pattern 0xSSSS:MMMMMMMMMMMMMMMM for the\n"
      "ten bytes of a value),\n"
      "then the report each gives (none named:\n.I errno\nuntouched); the test suite runs every one.\n${standards}")
  endif()
  string(APPEND text "${shared_STANDARDS}")
  string(APPEND text ".SH ACCURACY\nErrors are in ulps (units in the last place of the exact value) against\n"
    "MPFR at 256 bits. The headline is the largest error known for the function;\n"
    "the ranges give ${accuracy_what}, for kestrix-math and for the platform's\nglibc libm on the same ranges.\n${accuracy}")
  string(APPEND text "${notes}")
  string(APPEND text ".SH EXAMPLES\nThe program below\n.RI ( docs/man/${family_name}.c\nin the sources)"
    " prints:\n.PP\n.in +4n\n.EX\n${program_output}.EE\n.in\n"
    ".PP\nBuild it with\n.IR \"cc example.c \\-lkestrix_math \\-lm\" .\n.PP\n.in +4n\n.EX\n${program}.EE\n.in\n")
  string(APPEND text ".SH SEE ALSO\n${see_roff}")
  string(REPLACE "@SEMI@" ";" text "${text}")
  string(REPLACE "@LB@" "[" text "${text}")
  string(REPLACE "@RB@" "]" text "${text}")

  # The terms of the table that the page uses, defined where its values
  # begin, with the terms that those definitions use.
  table_length(n_terms terms)
  math(EXPR last "${n_terms} - 1")
  set(used_text "${text}")
  set(changed TRUE)
  set(used_terms)
  while(changed)
    set(changed FALSE)
    foreach(k RANGE ${last})
      table_get(term terms ${k} term)
      string(FIND "${used_text}" "${term}" used)
      if(NOT used EQUAL -1 AND NOT k IN_LIST used_terms)
        table_get(means terms ${k} means)
        list(APPEND used_terms ${k})
        string(APPEND used_text " ${means}")
        set(changed TRUE)
      endif()
    endforeach()
  endwhile()
  set(terms "")
  foreach(k RANGE ${last})
    if(k IN_LIST used_terms)
      table_get(term terms ${k} term)
      table_get(means terms ${k} means)
      md_to_roff(means "${means}")
      string(APPEND terms ".TP\n.B ${term}\n${means}.\n")
    endif()
  endforeach()
  if(NOT terms STREQUAL "")
    set(terms "The terms used on this page:\n.RS\n${terms}.RE\n")
  endif()
  string(REPLACE "@TERMS@" "${terms}" text "${text}")

  file(WRITE "${OUT}/${page}.3" "${text}")
  execute_process(COMMAND "${GZIP}" -9 -n -c "${OUT}/${page}.3" OUTPUT_FILE "${OUT}/${page}.3.gz" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip of ${page}.3 failed")
  endif()
  foreach(f IN LISTS fns)
    if(NOT f STREQUAL first)
      file(CREATE_LINK "${page}.3.gz" "${OUT}/kestrix_${f}l.3.gz" SYMBOLIC)
    endif()
  endforeach()
endforeach()

# Every function of the reference table has its page.
foreach(d IN LISTS declarations)
  string(REGEX MATCH "kestrix_([a-z0-9]+)l\\(" _ "${d}")
  if(NOT CMAKE_MATCH_1 IN_LIST covered)
    message(FATAL_ERROR "kestrix_${CMAKE_MATCH_1}l is in no family of docs/man/")
  endif()
endforeach()
