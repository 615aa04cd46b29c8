# The package as a fresh clone gives it to a user without rights on it: a
# copy of the source tree made read-only, from which pip builds the library
# with CMake and installs it inside the package, into a folder of the user's
# own. Run by root (as CI is), the build runs as the user nobody; otherwise as
# the user running the test, whom the read-only copy refuses as well. Any
# write into the checkout fails the build. The one-liner of python/README.md then
# runs from the root directory, with nothing on LD_LIBRARY_PATH.
# A fresh folder that the user can reach (a clone under /root is not),
# removed when the test passes.
execute_process(COMMAND mktemp -d /tmp/kestrix-math-fresh.XXXXXX OUTPUT_VARIABLE WORK
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(checkout ${WORK}/checkout)
file(MAKE_DIRECTORY ${checkout} ${WORK}/home ${WORK}/tmp ${WORK}/site)
# The source tree without its build folders and git's data.
file(GLOB children RELATIVE ${SOURCE} ${SOURCE}/* ${SOURCE}/.[a-z]*)
foreach(child IN LISTS children)
  if(NOT child MATCHES "^(build.*|\\.git|out)$")
    file(COPY ${SOURCE}/${child} DESTINATION ${checkout})
  endif()
endforeach()
execute_process(COMMAND chmod -R a+rX,a-w ${checkout})  # readable by the user, writable by none

execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(as_user)
if(uid STREQUAL "0")
  execute_process(COMMAND chown -R nobody ${WORK}/home ${WORK}/tmp ${WORK}/site)
  execute_process(COMMAND chmod a+rx ${WORK})
  set(as_user setpriv --reuid=nobody --regid=nogroup --clear-groups --)
endif()
execute_process(
  COMMAND ${as_user} ${CMAKE_COMMAND} -E env --unset=KESTRIX_MATH_LIBRARY --unset=KESTRIX_MATH_BUILD_BASE
          HOME=${WORK}/home TMPDIR=${WORK}/tmp
          ${PYTHON} -m pip install --no-build-isolation --no-deps --no-index --no-cache-dir
          --disable-pip-version-check --quiet --target ${WORK}/site ${checkout}/python
  WORKING_DIRECTORY ${WORK}/home
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pip install of a read-only ${checkout}/python (${as_user}) failed (${rc})")
endif()
foreach(file IN ITEMS libkestrix_math.so.1 __init__.pyi py.typed _version.py _worst_cases.py functions.json)
  if(NOT EXISTS "${WORK}/site/kestrix_math/${file}")
    message(FATAL_ERROR "the installed package does not carry ${file}")
  endif()
endforeach()
file(GLOB left ${WORK}/tmp/*)
if(left)
  message(FATAL_ERROR "the build left ${left} behind")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH PYTHONPATH=${WORK}/site PYTHONDONTWRITEBYTECODE=1
          ${PYTHON} -c "import numpy as np, kestrix_math as km; print(km.erfc(np.longdouble(3)))"
  WORKING_DIRECTORY /
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "2.2090496998585441371e-05\n")
  message(FATAL_ERROR "the one-liner gave (${rc}) '${out}' ${err}")
endif()
execute_process(COMMAND chmod -R u+w ${WORK})
file(REMOVE_RECURSE ${WORK})
message(STATUS "erfc(3) = ${out}")
