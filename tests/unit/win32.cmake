# The Windows halves of starting programs, opening documents and the web link, for real under
# the system (Wine in the test runs; no display), with a stand-in program that records how it
# was started.
if(WIN32)
  set(_here ${CMAKE_CURRENT_LIST_DIR})
  add_executable(vantrel_wrecorder ${_here}/win32_recorder.cpp)
  target_link_options(vantrel_wrecorder PRIVATE -municode)
  target_link_libraries(vantrel_wrecorder PRIVATE vantrel_os vantrel_win32_base shell32)

  vantrel_test(NAME win32_shell_unit LABEL unit SOURCES ${_here}/win32_shell_test.cpp
    LIBS vantrel_os vantrel_win32_base vantrel_doubles GTest::gtest_main TIMEOUT 180)
  vantrel_test(NAME win32_link_unit LABEL unit SOURCES ${_here}/win32_link_test.cpp
    LIBS vantrel_launch vantrel_os vantrel_win32_base vantrel_doubles GTest::gtest_main
    TIMEOUT 180)
  vantrel_test(NAME win32_hook_unit LABEL unit SOURCES ${_here}/win32_hook_test.cpp
    LIBS vantrel_input GTest::gtest_main)
  foreach(test win32_shell_unit win32_link_unit)
    add_dependencies(${test} vantrel_wrecorder)
  endforeach()
endif()
