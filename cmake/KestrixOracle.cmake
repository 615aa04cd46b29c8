# The MPFR oracle and the range tables: one source of truth for the accuracy
# tests, the kestrix-accuracy report and the benchmarks' input sets. Included
# from each of them; defined once.
include_guard(GLOBAL)

include(${PROJECT_SOURCE_DIR}/cmake/KestrixUlp.cmake)

add_library(kestrix_oracle STATIC ${KESTRIX_ORACLE_SOURCES})
target_include_directories(kestrix_oracle PUBLIC ${MPFR_INCLUDE_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(kestrix_oracle PUBLIC kestrix_math ${MPFR_LIBRARY} ${GMP_LIBRARY} m)
target_compile_options(kestrix_oracle PRIVATE ${KESTRIX_MATH_FP_FLAGS})
