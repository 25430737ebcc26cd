# The event-loop plumbing the X11 keys are served with (framework primitives), on the Linux
# backend's loop; no display needed.
if(VANTREL_BUILD_GUI AND NOT WIN32)
  find_package(Qt6 REQUIRED COMPONENTS Core)
  vantrel_test(NAME x11_event_loop_test LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_event_loop_test.cpp
    LIBS vantrel_framework Qt6::Core)
endif()
