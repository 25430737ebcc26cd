# The desktop opener and program start-up without a shell (ShellOpen, StartProgram).
# Read by platform/CMakeLists.txt and by link/CMakeLists.txt, whichever comes first.
if(WIN32)
  set(_vantrel_shell_source ${CMAKE_CURRENT_LIST_DIR}/shell_win32.cpp)
else()
  set(_vantrel_shell_source ${CMAKE_CURRENT_LIST_DIR}/shell_posix.cpp)
endif()
if(NOT TARGET vantrel_shell AND EXISTS ${_vantrel_shell_source})
  add_library(vantrel_shell STATIC ${_vantrel_shell_source})
  target_include_directories(vantrel_shell PUBLIC ${VANTREL_ROOT})
endif()
