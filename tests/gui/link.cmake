# The link control on the framework's Qt backend, offscreen.
if(TARGET vantrel_link)
  vantrel_test(NAME link_gui LABEL gui
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_control_test.cpp
    LIBS vantrel_link
    ENV QT_QPA_PLATFORM=offscreen)
endif()
