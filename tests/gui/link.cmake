# The link control on the framework's backend: Qt offscreen on Linux, Win32 under Wine.
if(VANTREL_BUILD_GUI)
  if(WIN32)
    vantrel_test(NAME link_gui LABEL gui
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_control_test.cpp
      LIBS vantrel_link vantrel_testing)
  else()
    vantrel_test(NAME link_gui LABEL gui
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_control_test.cpp
      LIBS vantrel_link vantrel_testing Qt6::Widgets
      ENV QT_QPA_PLATFORM=offscreen)
  endif()
endif()
