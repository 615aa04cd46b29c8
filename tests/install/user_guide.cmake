# The README shows the consumer programs and their CMake project as they
# are built and run by the install tests, character for character, and its
# reference table has a row for every entry point of the export list.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
file(READ "${GUIDE}" guide)
foreach(f IN ITEMS consumer.c consumer.cpp CMakeLists.txt)
  file(READ "${CMAKE_CURRENT_LIST_DIR}/consumer/${f}" source)
  string(FIND "${guide}" "\n${source}```\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${GUIDE} does not show tests/install/consumer/${f} as it is")
  endif()
endforeach()

entry_points(names "${MAP}")
foreach(name IN LISTS names)
  string(FIND "${guide}" "\n| `${name}` |" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the reference table of ${GUIDE} has no row for ${name}")
  endif()
endforeach()
