# The static library of the scratch prefix, linked as a C programmer links it
# (gcc -static with pkg-config --static): it gives the same bits and errno as
# the shared library, and its tables are built before main.
#   - consumer/bits.c calls every entry point on arguments that reach each
#     path and report; linked against the shared and the static library it
#     must print the same text.
#   - consumer/first_call.c calls one entry point, so that the link keeps
#     only the objects that the call pulls in; its own guards count the
#     constructions of function-local statics, which must all have happened
#     before main. One program per entry point and tabled path.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(ENV{PKG_CONFIG_LIBDIR} "${PREFIX}/${LIBDIR}/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})
run(cflags COMMAND pkg-config --cflags kestrix-math)
run(libs COMMAND pkg-config --libs kestrix-math)
run(static_libs COMMAND pkg-config --static --libs kestrix-math)
run(libdir COMMAND pkg-config --variable=libdir kestrix-math)
string(STRIP "${libdir}" libdir)
foreach(v cflags libs static_libs)
  separate_arguments(${v} UNIX_COMMAND "${${v}}")
endforeach()
set(consumer "${CMAKE_CURRENT_LIST_DIR}/consumer")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(strict -Wall -Wextra -pedantic-errors -Werror)
run(out COMMAND "${C_COMPILER}" -std=c11 ${strict} ${cflags} "${consumer}/bits.c" ${libs} "-Wl,-rpath,${libdir}"
    -o "${WORK}/bits_shared")
run(out COMMAND "${C_COMPILER}" -std=c11 -static ${strict} ${cflags} "${consumer}/bits.c" ${static_libs}
    -o "${WORK}/bits_static")
expect_loads("${WORK}/bits_shared" "${PREFIX}/${LIBDIR}")
run(shared_text COMMAND "${WORK}/bits_shared")
run(static_text COMMAND "${WORK}/bits_static")
string(REGEX MATCHALL "errno 3[34]\n" reports "${shared_text}")
list(LENGTH reports n)
if(n LESS 100)
  message(FATAL_ERROR "bits_shared printed ${n} reports, too few to compare:\n${shared_text}")
endif()
if(NOT shared_text STREQUAL static_text)
  file(WRITE "${WORK}/shared.txt" "${shared_text}")
  file(WRITE "${WORK}/static.txt" "${static_text}")
  message(FATAL_ERROR "the static library's results differ from the shared one's: compare ${WORK}/shared.txt and static.txt")
endif()

# The arguments of tests/unit/first_call_test.cpp: each reaches a tabled path
# where the function has one.
set(calls
  "kestrix_truncl(1.5L)" "kestrix_roundl(1.5L)" "kestrix_lroundl(1.5L)" "kestrix_llroundl(1.5L)"
  "kestrix_copysignl(1.5L, -1.0L)" "kestrix_fmaxl(1.5L, 2.0L)" "kestrix_fminl(1.5L, 2.0L)"
  "kestrix_acoshl(1.25L)" "kestrix_asinhl(0.25L)" "kestrix_atanhl(0.25L)" "kestrix_cbrtl(1.5L)"
  "kestrix_hypotl(1.5L, 2.0L)" "kestrix_nextafterl(0.0L, 1.0L)" "kestrix_nexttowardl(0x1p-16330L, 0.0L)"
  "kestrix_tgammal(1.5L)" "kestrix_lgammal(2.5L)" "kestrix_lgammal(1.25L)" "kestrix_lgammal(1.75L)"
  "kestrix_lgammal(150.5L)" "kestrix_expm1l(0.25L)" "kestrix_log1pl(0.25L)" "kestrix_erfl(0.25L)"
  "kestrix_erfl(1e-12L)" "kestrix_erfcl(1.0L)" "kestrix_erfcl(2.0L)" "kestrix_erfcl(3.0L)" "kestrix_erfcl(8.0L)")
set(i 0)
foreach(call IN LISTS calls)
  set(program "${WORK}/first_call_${i}")
  run(out COMMAND "${C_COMPILER}" -std=c99 -static ${strict} ${cflags} "-DCALL=${call}" "${consumer}/first_call.c"
      ${static_libs} -o "${program}")
  execute_process(COMMAND "${program}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "a static program calling only ${call}: ${out}")
  endif()
  math(EXPR i "${i} + 1")
endforeach()
