# Requests from outside to end the program, served from the event loop: signals through the Qt
# event loop on Linux; the session's end through a hidden window's loop on Windows.
if(VANTREL_BUILD_GUI)
  if(WIN32)
    vantrel_test(NAME end_request_test LABEL gui
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/end_request_test.cpp
      LIBS vantrel_framework)
  else()
    find_package(Qt6 REQUIRED COMPONENTS Core)
    vantrel_test(NAME end_request_test LABEL gui
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/end_request_test.cpp
      LIBS vantrel_framework Qt6::Core)
  endif()
endif()
