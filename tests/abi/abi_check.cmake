# abidiff of the baseline against LIB, added symbols left out. Without
# REMOVED: no change at all (exit status 0). With REMOVED=<symbol>: abidiff
# must call the change incompatible (bit 8 of its status) and name the
# symbol as removed.
cmake_policy(VERSION 3.25)
execute_process(COMMAND "${ABIDIFF}" --no-added-syms "${BASELINE}" "${LIB}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE err)
if(NOT rc MATCHES "^[0-9]+$")
  message(FATAL_ERROR "abidiff did not run: ${rc}\n${err}")
endif()
math(EXPR incompatible "${rc} & 8")
math(EXPR failed "${rc} & 3")
if(failed)
  message(FATAL_ERROR "abidiff failed (status ${rc}):\n${report}${err}")
endif()
if(NOT DEFINED REMOVED)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the library's ABI differs from ${BASELINE} (abidiff status ${rc}):\n${report}"
      "A removed or changed export needs a new soname; see docs/packaging.md.")
  endif()
elseif(NOT incompatible OR NOT report MATCHES "[0-9]+ Removed function[^\n]*\n[^\n]*\n *\\[D\\] '[^']*${REMOVED}")
  message(FATAL_ERROR "abidiff did not report the removal of ${REMOVED} as incompatible (status ${rc}):\n${report}")
endif()
