# Compiles one small program against the public headers and checks the
# outcome: EXPECT=ok wants a clean compile under strict warnings; otherwise
# the compile must fail with an error matching the pattern EXPECT, and every
# error located in the headers must be such a line (a header that stops an
# unsupported use says why, once a use, without a cascade of its own).
#   cmake -DCOMPILER=c++ -DINCLUDE=<dir> -DSOURCE=<file> -DFLAGS="-std=c++14;-DX"
#         -DEXPECT=ok|<regex> -P compile.cmake
foreach(v IN ITEMS COMPILER INCLUDE SOURCE FLAGS EXPECT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "compile.cmake needs -D${v}=...")
  endif()
endforeach()
execute_process(
  COMMAND "${COMPILER}" ${FLAGS} -Wall -Wextra -pedantic-errors -Werror -I "${INCLUDE}" -fsyntax-only "${SOURCE}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "(^|\n)[^\n]*: (fatal )?error: [^\n]*" errors "${err}")
set(matching 0)
set(stray "")
foreach(e IN LISTS errors)
  if(e MATCHES "error: .*${EXPECT}")
    math(EXPR matching "${matching} + 1")
  elseif(e MATCHES "^\n?${INCLUDE}/")
    string(APPEND stray "${e}\n")
  endif()
endforeach()
if(EXPECT STREQUAL "ok")
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${SOURCE} with ${FLAGS} should compile cleanly:\n${err}")
  endif()
elseif(rc EQUAL 0)
  message(FATAL_ERROR "${SOURCE} with ${FLAGS} compiled; it should stop with: ${EXPECT}")
elseif(matching EQUAL 0 OR NOT stray STREQUAL "")
  message(FATAL_ERROR "${SOURCE} with ${FLAGS}: wanted errors matching '${EXPECT}' and no other in the headers:\n${err}")
endif()
