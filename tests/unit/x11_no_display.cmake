# The X11 backend with no display at all.
if(VANTREL_BUILD_GUI AND NOT WIN32)
  find_package(Qt6 REQUIRED COMPONENTS Core)
  vantrel_test(NAME x11_no_display_test LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_no_display_test.cpp
    LIBS vantrel_input Qt6::Core)
  target_include_directories(x11_no_display_test PRIVATE ${PROJECT_SOURCE_DIR}/platform/input/x11)
endif()
