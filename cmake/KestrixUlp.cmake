# MPFR, and the binary80 rounding and ulp measure in MPFR's terms
# (tests/support/ulp.cpp): kestrix-calc --compare links this alone, the
# oracle (cmake/KestrixOracle.cmake) compiles the same source among its own.
# Neither the library nor its packages' runtime part depends on MPFR.
include_guard(GLOBAL)

find_path(MPFR_INCLUDE_DIR mpfr.h REQUIRED)
find_library(MPFR_LIBRARY mpfr REQUIRED)
find_library(GMP_LIBRARY gmp REQUIRED)

set(KESTRIX_ULP_SOURCES ${PROJECT_SOURCE_DIR}/tests/support/ulp.cpp)
add_library(kestrix_ulp STATIC ${KESTRIX_ULP_SOURCES})
target_include_directories(kestrix_ulp PUBLIC ${MPFR_INCLUDE_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(kestrix_ulp PUBLIC ${MPFR_LIBRARY} ${GMP_LIBRARY} m)
target_compile_options(kestrix_ulp PRIVATE ${KESTRIX_MATH_FP_FLAGS} -Wall -Wextra)
