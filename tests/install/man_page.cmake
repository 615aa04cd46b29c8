# The installed man page of kestrix-calc renders through man(1) and groff
# without a warning, and documents every option that `kestrix-calc --help`
# names.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(page "${PREFIX}/share/man/man1/kestrix-calc.1.gz")
set(ENV{MANWIDTH} 80)
run(text COMMAND man -l "${page}")
if(NOT text MATCHES "NAME\n +kestrix-calc - evaluate a kestrix-math function" OR NOT text MATCHES "EXIT STATUS")
  message(FATAL_ERROR "man -l ${page} gave:\n${text}")
endif()

execute_process(COMMAND gzip -dc "${page}" COMMAND groff -man -Tutf8 -ww -z
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE warnings)
if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff finds fault with ${page} (exit status ${rc}):\n${warnings}")
endif()

run(help COMMAND "${PREFIX}/bin/kestrix-calc" --help)
string(REGEX MATCHALL "--[a-z]+" options "${help}")
list(REMOVE_DUPLICATES options)
if(NOT options)
  message(FATAL_ERROR "no option found in kestrix-calc --help:\n${help}")
endif()
foreach(option IN LISTS options)
  string(FIND "${text}" "${option}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the man page does not document ${option}")
  endif()
endforeach()
