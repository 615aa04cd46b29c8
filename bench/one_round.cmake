# The benchmark's programs run once, briefly: kestrix-platform-calls records
# the floor on every range, kestrix-bench times one round of three ranges
# (a platform call's, a mix, an exact function's) against it, and the
# summary must hold their rows with a ratio to libm and to the floor;
# kestrix-environments runs too. Times are not checked.
file(MAKE_DIRECTORY ${DIR})
execute_process(COMMAND ${CALLS} --record ${DIR}/floor.txt OUTPUT_FILE ${DIR}/calls.md RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kestrix-platform-calls --record failed: ${rc}")
endif()
file(READ ${DIR}/floor.txt record)
string(REGEX MATCHALL "(^|\n)range\texpm1\t" ranges "${record}")
list(LENGTH ranges n)
if(n LESS 6)
  message(FATAL_ERROR "the record has ${n} expm1 ranges, fewer than the table's and the mix")
endif()
execute_process(COMMAND ${BENCH} --rounds=1 --floor=${DIR}/floor.txt --summary=${DIR}/summary.md
                        "--filter=^(expm1/\\(0.5|erf/mix|trunc/\\[0.5)"
                OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kestrix-bench failed: ${rc}")
endif()
file(READ ${DIR}/summary.md summary)
foreach(row "| expm1 | (0.5, top] |" "| erf | mix: " "| trunc | [0.5, 2^24] |")
  string(FIND "${summary}" "${row}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the summary has no row ${row}:\n${summary}")
  endif()
endforeach()
if(NOT summary MATCHES "\\| expm1 \\| \\(0\\.5, top\\] \\| [0-9.]+ \\| [0-9.]+ \\| [0-9.]+ \\| [0-9.]+ \\| [0-9.]+ \\|")
  message(FATAL_ERROR "expm1 (0.5, top] has no time and ratio to the floor:\n${summary}")
endif()
execute_process(COMMAND ${ENVIRONMENTS} 1 OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kestrix-environments failed: ${rc}")
endif()
