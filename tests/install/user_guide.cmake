# The README shows the consumer programs and their CMake project as they
# are built and run by the install tests, character for character, and its
# reference table has a row for every entry point of the export list.
file(READ "${GUIDE}" guide)
foreach(f IN ITEMS consumer.c consumer.cpp CMakeLists.txt)
  file(READ "${CMAKE_CURRENT_LIST_DIR}/consumer/${f}" source)
  string(FIND "${guide}" "\n${source}```\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${GUIDE} does not show tests/install/consumer/${f} as it is")
  endif()
endforeach()

file(STRINGS "${MAP}" entries REGEX "^ *kestrix_[a-z0-9]+l;")
if(NOT entries)
  message(FATAL_ERROR "no entry point found in ${MAP}")
endif()
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^ *(kestrix_[a-z0-9]+l);.*" "\\1" name "${entry}")
  string(FIND "${guide}" "\n| `${name}` |" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the reference table of ${GUIDE} has no row for ${name}")
  endif()
endforeach()
