# The main window on the framework's backend: Qt offscreen on Linux, Win32 under Wine.
if(VANTREL_BUILD_GUI)
  if(WIN32)
    vantrel_test(NAME ui_main_dlg_test LABEL gui
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_main_dlg_test.cpp
      LIBS vantrel_ui vantrel_testing vantrel_doubles)
  else()
    vantrel_test(NAME ui_main_dlg_test LABEL gui
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_main_dlg_test.cpp
      LIBS vantrel_ui vantrel_testing vantrel_doubles Qt6::Widgets
      ENV QT_QPA_PLATFORM=offscreen)
  endif()
endif()
