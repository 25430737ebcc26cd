# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop data of res/linux/ as the system's own tools read it: the tree
# that `cmake --install` makes, the MIME package, and the manual page.
# The data is made by cmake/VantrelInstall.cmake, read after this file; the
# tree check needs the program.
if(WIN32)
  return()
endif()
set(_checks mime man)
if(TARGET vantrel)
  list(APPEND _checks install)
endif()
foreach(_check ${_checks})
  add_test(NAME linux_data_${_check}
           COMMAND ${CMAKE_COMMAND} -DCHECK=${_check} -DBUILD=${CMAKE_BINARY_DIR}
                   -DSOURCE=${PROJECT_SOURCE_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/linux_data_${_check}
                   -P ${CMAKE_CURRENT_LIST_DIR}/linux_data/check.cmake)
  set_tests_properties(linux_data_${_check} PROPERTIES LABELS unit TIMEOUT 120)
endforeach()
