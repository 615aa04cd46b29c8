# The package as a fresh clone gives it: pip builds the library with CMake
# from the source tree alone and installs it inside the package; the
# one-liner of the README then runs from the root directory, with nothing on
# LD_LIBRARY_PATH.
file(REMOVE_RECURSE "${WORK}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=KESTRIX_MATH_LIBRARY KESTRIX_MATH_BUILD_BASE=${WORK}/setuptools
          ${PYTHON} -m pip install --no-build-isolation --no-deps --no-index --no-cache-dir
          --disable-pip-version-check --root-user-action=ignore --quiet --target ${WORK}/site ${SOURCE}/python
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pip install of ${SOURCE}/python failed (${rc})")
endif()
if(NOT EXISTS "${WORK}/site/kestrix_math/libkestrix_math.so.1")
  message(FATAL_ERROR "the installed package does not carry libkestrix_math.so.1")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH PYTHONPATH=${WORK}/site PYTHONDONTWRITEBYTECODE=1
          ${PYTHON} -c "import numpy as np, kestrix_math as km; print(km.erfc(np.longdouble(3)))"
  WORKING_DIRECTORY /
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "2.2090496998585441371e-05\n")
  message(FATAL_ERROR "the one-liner gave (${rc}) '${out}' ${err}")
endif()
message(STATUS "erfc(3) = ${out}")
