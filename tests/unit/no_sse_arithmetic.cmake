# The library computes in the x87 unit only: no instruction of it does SSE
# (or AVX) floating-point arithmetic, comparison or conversion, so the
# caller's MXCSR (flush to zero, denormals are zero, rounding, exception
# masks) cannot reach a result or trap in the library's own code. The entry
# points rely on it and read only the x87 control word (tools/fenv.hpp).
# Moves of whole registers (the compiler copies memory with them) are not
# arithmetic and are allowed.
#   cmake -DLIB=<libkestrix_math.so.1> -P no_sse_arithmetic.cmake
execute_process(COMMAND objdump -d --no-show-raw-insn "${LIB}" OUTPUT_VARIABLE code RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump -d failed on ${LIB}")
endif()
string(REGEX MATCHALL
  "\n[ ]*[0-9a-f]+:[ \t]+v?(add|sub|mul|div|sqrt|min|max|cmp[a-z]*|u?comi|round|rcp|rsqrt|h(add|sub)|dp|fn?m(add|sub)[0-9]*)(ss|sd|ps|pd)[ \t][^\n]*|\n[ ]*[0-9a-f]+:[ \t]+v?cvt[a-z0-9]*[ \t][^\n]*"
  found "${code}")
if(found)
  list(LENGTH found n)
  string(REPLACE ";" "" listing "${found}")
  message(FATAL_ERROR "${n} SSE floating-point instructions in ${LIB}:${listing}")
endif()
message(STATUS "no SSE floating-point arithmetic in ${LIB}")
