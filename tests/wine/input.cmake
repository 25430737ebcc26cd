# The Windows pointer, buttons and keyboard hook under Wine on a virtual display.
if(WIN32)
  # The backend in a program of its own, driven by the tests.
  add_executable(vantrel_winput_host ${CMAKE_CURRENT_LIST_DIR}/input_host.cpp)
  target_link_libraries(vantrel_winput_host PRIVATE vantrel_input vantrel_os)
endif()
