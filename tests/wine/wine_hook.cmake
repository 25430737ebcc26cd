# The Windows pointer, buttons and keyboard hook under Wine on a virtual display
# (wine_hook_test.cpp, a harness program of tests/wine/host).
if(WIN32)
  # The backend in a program of its own, driven by the tests.
  add_executable(vantrel_winput_host ${CMAKE_CURRENT_LIST_DIR}/input_host.cpp)
  target_link_libraries(vantrel_winput_host PRIVATE vantrel_input vantrel_os vantrel_win32_base)
  vantrel_wine_e2e(NAME wine_hook_test
                   PROGRAMS VANTREL_WTARGET=vantrel_wtarget VANTREL_WINPUT_HOST=vantrel_winput_host)
endif()
