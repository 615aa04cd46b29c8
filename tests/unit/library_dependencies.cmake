# The shared library loads nothing but the C library and libm: the C++
# runtime's guards are linked into it, so a C program that uses it does not
# load libstdc++ (nor libgcc_s) at every start. A sanitizer build adds its
# runtime (and libstdc++ with it), which is allowed here.
#   cmake -DLIB=<libkestrix_math.so.1> -P library_dependencies.cmake
execute_process(COMMAND readelf -d "${LIB}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf -d failed on ${LIB}")
endif()
# (the names in <> rather than [], which a CMake list would not split)
string(REPLACE "[" "<" dynamic "${dynamic}")
string(REPLACE "]" ">" dynamic "${dynamic}")
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*<[^\n]*>" lines "${dynamic}")
set(needed)
set(sanitized OFF)
foreach(line IN LISTS lines)
  string(REGEX MATCH "<(.*)>" _ "${line}")
  set(name "${CMAKE_MATCH_1}")
  if(name MATCHES "^lib(a|ub|t|l)san\\.so")
    set(sanitized ON)
  else()
    list(APPEND needed "${name}")
  endif()
endforeach()
# A sanitizer build's runtime replaces operator delete, which the runtime
# support then takes from libstdc++: not a library anyone ships.
if(sanitized)
  list(REMOVE_ITEM needed libstdc++.so.6)
endif()
list(SORT needed)
if(NOT needed STREQUAL "libc.so.6;libm.so.6")
  message(FATAL_ERROR "${LIB} needs ${needed}, not only libc.so.6 and libm.so.6")
endif()
message(STATUS "${LIB} needs ${needed}")
