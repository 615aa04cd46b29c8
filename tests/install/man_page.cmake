# The installed man page of kestrix-calc renders through man(1) and groff
# without a warning, documents every option that `kestrix-calc --help`
# names, and refers to installed pages of the functions.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(page "${PREFIX}/share/man/man1/kestrix-calc.1.gz")
set(ENV{MANWIDTH} 80)
render_page(text "${page}")
if(NOT text MATCHES "NAME\n +kestrix-calc - evaluate a kestrix-math function" OR NOT text MATCHES "EXIT STATUS")
  message(FATAL_ERROR "man -l ${page} gave:\n${text}")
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

# The pages of the functions that it refers to are installed.
run(source COMMAND gzip -dc "${page}")
string(REGEX MATCHALL "\n\\.BR kestrix_[a-z0-9]+l \\(3\\)" refs "${source}")
if(NOT refs)
  message(FATAL_ERROR "the man page of kestrix-calc refers to no page of a function")
endif()
foreach(ref IN LISTS refs)
  string(REGEX REPLACE "^\n\\.BR (kestrix_[a-z0-9]+l) .*" "\\1" name "${ref}")
  if(NOT EXISTS "${PREFIX}/share/man/man3/${name}.3.gz")
    message(FATAL_ERROR "the man page of kestrix-calc refers to ${ref}, which is not installed")
  endif()
endforeach()
