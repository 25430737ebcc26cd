# The web link: its command line, error texts and fitting (pure), and opening
# addresses with real processes (stand-in programs in a sandbox; no display).
set(_here ${CMAKE_CURRENT_LIST_DIR})
set(_link_unit_sources ${_here}/link_command_test.cpp ${_here}/link_error_text_test.cpp
                       ${_here}/link_fit_test.cpp)
if(NOT WIN32)
  list(APPEND _link_unit_sources ${_here}/link_desktop_entry_test.cpp)
endif()
vantrel_test(NAME link_unit LABEL unit SOURCES ${_link_unit_sources}
  LIBS vantrel_launch GTest::gtest_main)
if(NOT WIN32)
  vantrel_test(NAME link_launch LABEL unit
    SOURCES ${_here}/link_launch_test.cpp
    LIBS vantrel_launch vantrel_os vantrel_doubles GTest::gtest_main
    TIMEOUT 180)
endif()
