# The X11 backend with no display at all.
if(TARGET vantrel_x11)
  vantrel_test(NAME x11_no_display_test LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_no_display_test.cpp
    LIBS vantrel_x11)
endif()
