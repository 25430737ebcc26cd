# Signals that ask the program to end, served from the Qt event loop.
if(VANTREL_BUILD_GUI AND NOT WIN32)
  find_package(Qt6 REQUIRED COMPONENTS Core)
  vantrel_test(NAME end_request_test LABEL gui
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/end_request_test.cpp
    LIBS vantrel_framework Qt6::Core)
endif()
